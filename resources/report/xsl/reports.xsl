<?xml version="1.0" encoding="UTF-8"?>
<!-- A project's report index: one link per XML report of the project's
     report folder, shown in the frame "report". The link is made of the
     report's name as a URI reference (href), so a name holding "#", "?" or
     "%" still leads to its page; an index that carries none names the
     report only as text. A bare name is a report of the folder "reports"
     beside the index; a reference holding "/" leads from the index to a
     report kept elsewhere, and is used as it is. -->
<xsl:stylesheet version="1.0" xmlns:xsl="http://www.w3.org/1999/XSL/Transform">
  <xsl:import href="frame.xsl"/>
  <xsl:template match="/REPORTS">
    <html>
      <head>
        <meta charset="UTF-8"/>
        <title>Reports</title>
        <xsl:call-template name="style"/>
      </head>
      <body>
        <h1>Reports</h1>
        <ul>
          <xsl:for-each select="REPORT">
            <!-- An attribute comes before the element's text in document order. -->
            <xsl:variable name="file" select="(@href | text())[1]"/>
            <xsl:variable name="stem" select="substring($file, 1, string-length($file) - 4)"/>
            <xsl:variable name="folder">
              <xsl:if test="not(contains($file, '/'))">reports/</xsl:if>
            </xsl:variable>
            <li>
              <a target="report" href="{concat($folder, $stem, '.', $ext)}">
                <xsl:value-of select="substring(., 1, string-length(.) - 4)"/>
              </a>
            </li>
          </xsl:for-each>
        </ul>
      </body>
    </html>
  </xsl:template>
</xsl:stylesheet>
