<?xml version="1.0" encoding="UTF-8"?>
<!-- A project's report index: one link per XML report of the project's
     report folder (the folder "reports" beside the index), shown in the
     frame "report". -->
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
            <xsl:variable name="stem" select="substring(., 1, string-length(.) - 4)"/>
            <li><a target="report" href="{concat('reports/', $stem, '.', $ext)}"><xsl:value-of select="$stem"/></a></li>
          </xsl:for-each>
        </ul>
      </body>
    </html>
  </xsl:template>
</xsl:stylesheet>
