<?xml version="1.0" encoding="UTF-8"?>
<!-- The frame of every report page: title, project, view, records, the
     results as tables headed by the describe texts, the statistics and the
     footer. The report stylesheets import it; an element it does not know
     shows as a labelled value, so no report loses data on its page. -->
<xsl:stylesheet version="1.0" xmlns:xsl="http://www.w3.org/1999/XSL/Transform">
  <xsl:output method="html" encoding="UTF-8" indent="yes"/>

  <!-- Extension of the linked pages: xml for a browser that applies the
       stylesheets itself, html for pages rendered beforehand. -->
  <xsl:param name="ext" select="'xml'"/>

  <xsl:template name="style">
    <style>
      body { font-family: sans-serif; margin: 1.5em; color: #222; }
      h1 { font-size: 1.4em; } h2 { font-size: 1.1em; margin-top: 1.4em; }
      table { border-collapse: collapse; margin: 0.4em 0; }
      th, td { border-bottom: 1px solid #ddd; padding: 0.15em 0.7em; text-align: left; vertical-align: top; }
      th { background: #f0f0f0; }
      td.number { text-align: right; }
      .footer { margin-top: 2em; color: #666; font-size: 0.9em; }
      a { color: #2a5db0; }
    </style>
  </xsl:template>

  <!-- The label of a value: its describe text, else the attribute that names
       it, else the element's name with spaces for its underscores. -->
  <xsl:template name="label">
    <xsl:choose>
      <xsl:when test="@describe"><xsl:value-of select="@describe"/></xsl:when>
      <xsl:when test="@set"><xsl:value-of select="@set"/></xsl:when>
      <xsl:when test="@type"><xsl:value-of select="@type"/></xsl:when>
      <xsl:otherwise><xsl:value-of select="translate(local-name(), '_', ' ')"/></xsl:otherwise>
    </xsl:choose>
  </xsl:template>

  <xsl:template match="/ANALYSIS">
    <html>
      <head>
        <meta charset="UTF-8"/>
        <title><xsl:value-of select="TITLE"/></title>
        <xsl:call-template name="style"/>
      </head>
      <body>
        <h1><xsl:value-of select="TITLE"/></h1>
        <xsl:apply-templates select="*[not(self::TITLE) and not(self::FOOTER)]"/>
        <xsl:apply-templates select="FOOTER"/>
      </body>
    </html>
  </xsl:template>

  <xsl:template match="PROJECT">
    <h2>Project</h2>
    <xsl:call-template name="pairs"/>
  </xsl:template>

  <!-- The view settings, and the user-field conditions when the view has
       any; an empty block would only be a heading over nothing. -->
  <xsl:template match="VIEW[not(*)]"/>

  <xsl:template match="VIEW">
    <h2>
      <xsl:choose>
        <xsl:when test="@user-fields">User fields</xsl:when>
        <xsl:otherwise>View</xsl:otherwise>
      </xsl:choose>
    </h2>
    <xsl:call-template name="pairs"/>
  </xsl:template>

  <xsl:template match="RECORDS">
    <p>Records: <xsl:value-of select="."/></p>
  </xsl:template>

  <xsl:template match="STATISTICS">
    <h2>Statistics<xsl:if test="TEST">: <xsl:value-of select="TEST"/></xsl:if></h2>
    <xsl:for-each select="*[not(self::TEST)]">
      <xsl:choose>
        <xsl:when test="*"><xsl:call-template name="section"/></xsl:when>
        <xsl:otherwise><xsl:call-template name="pair-table"/></xsl:otherwise>
      </xsl:choose>
    </xsl:for-each>
  </xsl:template>

  <!-- Results: rows of GROUP elements become one table, headed by the first
       group's labels; anything else is shown as labelled values. -->
  <xsl:template match="RESULTS">
    <h2>
      <xsl:choose>
        <xsl:when test="@group_name and @group_name != 'result'"><xsl:value-of select="@group_name"/></xsl:when>
        <xsl:otherwise>Results</xsl:otherwise>
      </xsl:choose>
    </h2>
    <xsl:if test="GROUP">
      <table>
        <tr>
          <xsl:for-each select="GROUP[1]/*">
            <th><xsl:call-template name="label"/></th>
          </xsl:for-each>
        </tr>
        <xsl:for-each select="GROUP">
          <tr>
            <xsl:for-each select="*">
              <td><xsl:call-template name="cell"/></td>
            </xsl:for-each>
          </tr>
        </xsl:for-each>
      </table>
    </xsl:if>
    <xsl:for-each select="*[not(self::GROUP)]">
      <xsl:choose>
        <xsl:when test="*"><xsl:call-template name="section"/></xsl:when>
        <xsl:otherwise><xsl:call-template name="pair-table"/></xsl:otherwise>
      </xsl:choose>
    </xsl:for-each>
  </xsl:template>

  <xsl:template match="FOOTER">
    <p class="footer">
      <xsl:for-each select="*">
        <xsl:call-template name="label"/>: <xsl:value-of select="."/>
        <xsl:if test="position() != last()"> · </xsl:if>
      </xsl:for-each>
    </p>
  </xsl:template>

  <!-- A run of elements of one name holding values (the animals of a
       lineage report, say) is one table, headed by the first one's labels,
       like the result groups. The priorities keep the named templates
       above first. -->
  <xsl:template match="*[*][name(following-sibling::*[1]) = name()][not(name(preceding-sibling::*[1]) = name())]"
                priority="-0.25">
    <h2><xsl:call-template name="label"/></h2>
    <table>
      <tr>
        <xsl:for-each select="*">
          <th><xsl:call-template name="label"/></th>
        </xsl:for-each>
      </tr>
      <xsl:for-each select=". | following-sibling::*[name() = name(current())]">
        <tr>
          <xsl:for-each select="*">
            <td><xsl:call-template name="cell"/></td>
          </xsl:for-each>
        </tr>
      </xsl:for-each>
    </table>
  </xsl:template>

  <xsl:template match="*[*][name(preceding-sibling::*[1]) = name()]" priority="-0.25"/>

  <!-- Any other element: a block of its own. -->
  <xsl:template match="*">
    <xsl:choose>
      <xsl:when test="*"><xsl:call-template name="section"/></xsl:when>
      <xsl:otherwise><xsl:call-template name="pair-table"/></xsl:otherwise>
    </xsl:choose>
  </xsl:template>

  <xsl:template name="section">
    <h2><xsl:call-template name="label"/></h2>
    <xsl:call-template name="pairs"/>
  </xsl:template>

  <!-- The children of the current element as a table of labels and values. -->
  <xsl:template name="pairs">
    <table>
      <xsl:for-each select="*">
        <tr>
          <th><xsl:call-template name="label"/></th>
          <td><xsl:call-template name="cell"/></td>
        </tr>
      </xsl:for-each>
    </table>
  </xsl:template>

  <xsl:template name="pair-table">
    <table>
      <tr>
        <th><xsl:call-template name="label"/></th>
        <td><xsl:value-of select="."/></td>
      </tr>
    </table>
  </xsl:template>

  <!-- A value, or the labelled values of a nested element. -->
  <xsl:template name="cell">
    <xsl:choose>
      <xsl:when test="*">
        <xsl:for-each select="*">
          <xsl:call-template name="label"/>: <xsl:call-template name="cell"/>
          <xsl:if test="position() != last()"><br/></xsl:if>
        </xsl:for-each>
      </xsl:when>
      <xsl:otherwise><xsl:value-of select="."/></xsl:otherwise>
    </xsl:choose>
  </xsl:template>
</xsl:stylesheet>
