<?xml version="1.0" encoding="UTF-8"?>
<!-- The basic_stat reports: the shared frame shows them whole. -->
<xsl:stylesheet version="1.0" xmlns:xsl="http://www.w3.org/1999/XSL/Transform">
  <xsl:import href="frame.xsl"/>
</xsl:stylesheet>
