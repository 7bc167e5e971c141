<?xml version="1.0" encoding="UTF-8"?>
<!-- The project index: one link per project folder, to that project's
     report index, shown in the frame "reports". -->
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
            <li><a target="reports" href="{concat(., '/reports.', $ext)}"><xsl:value-of select="."/></a></li>
          </xsl:for-each>
        </ul>
      </body>
    </html>
  </xsl:template>
</xsl:stylesheet>
