<?xml version="1.0" encoding="UTF-8"?>
<!-- The project index: one link per project folder, to that project's
     report index, shown in the frame "reports". The link is made of the
     folder's name as a URI reference (href), so a name holding "#", "?" or
     "%" still leads to its page; an index that carries none names the
     folder only as text. -->
<xsl:stylesheet version="1.0" xmlns:xsl="http://www.w3.org/1999/XSL/Transform">
  <xsl:import href="frame.xsl"/>
  <xsl:template match="/PROJECTS">
    <html>
      <head>
        <meta charset="UTF-8"/>
        <title>Projects</title>
        <xsl:call-template name="style"/>
      </head>
      <body>
        <h1>Projects</h1>
        <ul>
          <xsl:for-each select="PROJECT">
            <!-- An attribute comes before the element's text in document order. -->
            <xsl:variable name="folder" select="(@href | text())[1]"/>
            <li><a target="reports" href="{concat($folder, '/reports.', $ext)}"><xsl:value-of select="."/></a></li>
          </xsl:for-each>
        </ul>
      </body>
    </html>
  </xsl:template>
</xsl:stylesheet>
