<?xml version="1.0" encoding="UTF-8"?>
<!--
  Midnight: a Pagewren feed template (light text on a dark page).
  Renders RSS 0.91/0.92/2.0, RSS 0.9/1.0 (RDF) and Atom 0.3/1.0 feeds: the
  feed's title and description, then every item with its link, date and text.
  Item texts that hold HTML carry the class "pw-html": the viewer shows them
  as HTML; the page's security policy keeps a feed's own scripts from running.
-->
<xsl:stylesheet version="1.0"
    xmlns:xsl="http://www.w3.org/1999/XSL/Transform"
    xmlns:rdf="http://www.w3.org/1999/02/22-rdf-syntax-ns#"
    xmlns:rss1="http://purl.org/rss/1.0/"
    xmlns:rss09="http://my.netscape.com/rdf/simple/0.9/"
    xmlns:atom="http://www.w3.org/2005/Atom"
    xmlns:atom03="http://purl.org/atom/ns#"
    xmlns:dc="http://purl.org/dc/elements/1.1/"
    xmlns:content="http://purl.org/rss/1.0/modules/content/"
    exclude-result-prefixes="rdf rss1 rss09 atom atom03 dc content">

  <xsl:output method="html" encoding="UTF-8" indent="no"/>

  <xsl:template match="/">
    <html>
      <head>
        <meta http-equiv="Content-Security-Policy" content="script-src 'none'; object-src 'none'"/>
        <title>
          <xsl:value-of select="(rss/channel/title | rdf:RDF/rss1:channel/rss1:title | rdf:RDF/rss09:channel/rss09:title | atom:feed/atom:title | atom03:feed/atom03:title)[1]"/>
        </title>
        <style type="text/css">
body { margin: 0; padding: 16px; background: #12141c; color: #d8dae6; font-family: Georgia, "Times New Roman", serif; font-size: 11pt; }
a { color: #ffd479; text-decoration: none; }
a:hover { color: #ffffff; text-decoration: underline; }
.feed { max-width: 720px; margin: 0 auto; }
.head { padding: 14px 18px; border-radius: 6px; background: linear-gradient(to right, #1f2a48, #3b2a5a); box-shadow: 0 2px 8px #000000; }
.head h1 { margin: 0; font-size: 16pt; font-weight: normal; color: #ffffff; }
.head h1 a { color: #ffffff; }
.about { margin-top: 4px; font-size: 9pt; color: #aab0c8; font-style: italic; }
.item { margin: 14px 0 0 0; padding: 12px 16px; border-radius: 6px; background: #1b1e2a; border: 1px solid #2c3146; }
.item h2 { margin: 0 0 2px 0; font-size: 12pt; font-weight: normal; }
.date { color: #8d94b3; font-size: 8pt; font-family: Arial, Helvetica, sans-serif; margin-bottom: 6px; }
.text { line-height: 1.5; overflow-wrap: break-word; }
.text img { max-width: 100%; height: auto; }
.text a { color: #9ecbff; }
.plain { white-space: pre-wrap; }
.empty { margin-top: 12px; color: #ff9a9a; }
</style>
      </head>
      <body>
        <xsl:choose>
          <xsl:when test="rss/channel | rdf:RDF | atom:feed | atom03:feed">
            <xsl:apply-templates select="rss/channel | rdf:RDF | atom:feed | atom03:feed"/>
          </xsl:when>
          <xsl:otherwise>
            <div class="feed"><div class="empty">This document is not an RSS or Atom feed.</div></div>
          </xsl:otherwise>
        </xsl:choose>
      </body>
    </html>
  </xsl:template>

  <!-- ==== The page frame shared by every kind of feed ==== -->

  <xsl:template name="feed">
    <xsl:param name="title"/>
    <xsl:param name="link"/>
    <xsl:param name="about"/>
    <xsl:param name="items"/>
    <div class="feed">
      <div class="head">
        <h1>
          <xsl:choose>
            <xsl:when test="string($link)">
              <a href="{normalize-space($link)}"><xsl:value-of select="$title"/></a>
            </xsl:when>
            <xsl:otherwise><xsl:value-of select="$title"/></xsl:otherwise>
          </xsl:choose>
        </h1>
        <xsl:if test="normalize-space($about)">
          <div class="about"><xsl:value-of select="$about"/></div>
        </xsl:if>
      </div>
      <xsl:choose>
        <xsl:when test="$items">
          <xsl:apply-templates select="$items"/>
        </xsl:when>
        <xsl:otherwise>
          <div class="empty">This feed has no items.</div>
        </xsl:otherwise>
      </xsl:choose>
    </div>
  </xsl:template>

  <xsl:template name="item">
    <xsl:param name="title"/>
    <xsl:param name="link"/>
    <xsl:param name="date"/>
    <xsl:param name="text"/>
    <xsl:param name="html" select="true()"/>
    <div class="item">
      <h2>
        <xsl:variable name="shown">
          <xsl:choose>
            <xsl:when test="normalize-space($title)"><xsl:value-of select="normalize-space($title)"/></xsl:when>
            <xsl:otherwise>(untitled)</xsl:otherwise>
          </xsl:choose>
        </xsl:variable>
        <xsl:choose>
          <xsl:when test="normalize-space($link)">
            <a href="{normalize-space($link)}"><xsl:value-of select="$shown"/></a>
          </xsl:when>
          <xsl:otherwise><xsl:value-of select="$shown"/></xsl:otherwise>
        </xsl:choose>
      </h2>
      <xsl:if test="normalize-space($date)">
        <div class="date"><xsl:call-template name="date"><xsl:with-param name="value" select="normalize-space($date)"/></xsl:call-template></div>
      </xsl:if>
      <xsl:if test="$text">
        <div class="text pw-html">
          <xsl:choose>
            <xsl:when test="$html"><xsl:value-of select="$text" disable-output-escaping="yes"/></xsl:when>
            <xsl:otherwise><xsl:value-of select="$text"/></xsl:otherwise>
          </xsl:choose>
        </div>
      </xsl:if>
    </div>
  </xsl:template>

  <!-- ISO dates (Atom, Dublin Core) as "yyyy-mm-dd hh:mm"; others as given. -->
  <xsl:template name="date">
    <xsl:param name="value"/>
    <xsl:choose>
      <xsl:when test="string-length($value) &gt;= 16 and substring($value, 5, 1) = '-' and substring($value, 11, 1) = 'T'">
        <xsl:value-of select="concat(substring($value, 1, 10), ' ', substring($value, 12, 5))"/>
      </xsl:when>
      <xsl:otherwise><xsl:value-of select="$value"/></xsl:otherwise>
    </xsl:choose>
  </xsl:template>

  <!-- ==== RSS 0.91, 0.92, 2.0 ==== -->

  <xsl:template match="channel">
    <xsl:call-template name="feed">
      <xsl:with-param name="title" select="title"/>
      <xsl:with-param name="link" select="link"/>
      <xsl:with-param name="about" select="description"/>
      <xsl:with-param name="items" select="item"/>
    </xsl:call-template>
  </xsl:template>

  <xsl:template match="item">
    <xsl:call-template name="item">
      <xsl:with-param name="title" select="title"/>
      <xsl:with-param name="link" select="(link | guid[not(@isPermaLink = 'false')])[1]"/>
      <xsl:with-param name="date" select="(pubDate | dc:date)[1]"/>
      <xsl:with-param name="text" select="(content:encoded | description[not(../content:encoded)])[1]"/>
    </xsl:call-template>
  </xsl:template>

  <!-- ==== RSS 0.9 and 1.0 (RDF) ==== -->

  <xsl:template match="rdf:RDF">
    <xsl:variable name="channel" select="rss1:channel | rss09:channel"/>
    <xsl:call-template name="feed">
      <xsl:with-param name="title" select="$channel/rss1:title | $channel/rss09:title"/>
      <xsl:with-param name="link" select="$channel/rss1:link | $channel/rss09:link"/>
      <xsl:with-param name="about" select="$channel/rss1:description | $channel/rss09:description"/>
      <xsl:with-param name="items" select="rss1:item | rss09:item"/>
    </xsl:call-template>
  </xsl:template>

  <xsl:template match="rss1:item | rss09:item">
    <xsl:call-template name="item">
      <xsl:with-param name="title" select="rss1:title | rss09:title"/>
      <xsl:with-param name="link" select="rss1:link | rss09:link"/>
      <xsl:with-param name="date" select="dc:date"/>
      <xsl:with-param name="text" select="(content:encoded | rss1:description[not(../content:encoded)] | rss09:description)[1]"/>
    </xsl:call-template>
  </xsl:template>

  <!-- ==== Atom 1.0 and 0.3 ==== -->

  <xsl:template match="atom:feed | atom03:feed">
    <xsl:call-template name="feed">
      <xsl:with-param name="title" select="atom:title | atom03:title"/>
      <xsl:with-param name="link" select="((atom:link | atom03:link)[@rel = 'alternate' or not(@rel)])[1]/@href"/>
      <xsl:with-param name="about" select="atom:subtitle | atom03:tagline"/>
      <xsl:with-param name="items" select="atom:entry | atom03:entry"/>
    </xsl:call-template>
  </xsl:template>

  <xsl:template match="atom:entry | atom03:entry">
    <xsl:variable name="body" select="((atom:content | atom03:content)[not(@src)] | (atom:summary | atom03:summary)[not(../atom:content[not(@src)] | ../atom03:content[not(@src)])])[1]"/>
    <div class="item">
      <h2>
        <xsl:variable name="title" select="normalize-space(atom:title | atom03:title)"/>
        <xsl:variable name="link" select="((atom:link | atom03:link)[@rel = 'alternate' or not(@rel)])[1]/@href"/>
        <xsl:choose>
          <xsl:when test="$link">
            <a href="{normalize-space($link)}">
              <xsl:value-of select="$title"/>
              <xsl:if test="not($title)">(untitled)</xsl:if>
            </a>
          </xsl:when>
          <xsl:otherwise>
            <xsl:value-of select="$title"/>
            <xsl:if test="not($title)">(untitled)</xsl:if>
          </xsl:otherwise>
        </xsl:choose>
      </h2>
      <xsl:variable name="date" select="(atom:published | atom:updated | atom03:issued | atom03:modified)[1]"/>
      <xsl:if test="$date">
        <div class="date"><xsl:call-template name="date"><xsl:with-param name="value" select="normalize-space($date)"/></xsl:call-template></div>
      </xsl:if>
      <xsl:if test="$body">
        <div class="text pw-html">
          <xsl:choose>
            <xsl:when test="$body/@type = 'xhtml' or $body/@type = 'application/xhtml+xml' or $body/@mode = 'xml'">
              <xsl:copy-of select="$body/*/node()"/>
            </xsl:when>
            <xsl:when test="$body/@type = 'html' or $body/@type = 'text/html' or $body/@mode = 'escaped'">
              <xsl:value-of select="$body" disable-output-escaping="yes"/>
            </xsl:when>
            <xsl:otherwise>
              <div class="plain"><xsl:value-of select="$body"/></div>
            </xsl:otherwise>
          </xsl:choose>
        </div>
      </xsl:if>
    </div>
  </xsl:template>

</xsl:stylesheet>
