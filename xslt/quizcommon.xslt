<?xml version="1.0" encoding="UTF-8"?>
<!--
  Shared templates of the quiz pages: display labels, the rich-text fragments of
  question texts and answers, images, the page head and the title block.

  Rich-text fragments arrive as text: a run of tags, each framed by the comments
  RTF_DECLARE_START and RTF_END, with text between them. They are
  rebuilt here into well-formed markup from a small set of known tags; anything
  else in them is dropped, and text holding a "<" is written escaped. Where the
  processor offers page:rich and page:rich-plain (the program's own, which do the
  same natively) they are used instead of the templates.
-->
<xsl:stylesheet version="1.0"
    xmlns:xsl="http://www.w3.org/1999/XSL/Transform"
    xmlns:str="http://exslt.org/strings"
    xmlns:exsl="http://exslt.org/common"
    xmlns:page="urn:marnik:page"
    exclude-result-prefixes="str exsl page">

  <xsl:variable name="frame-start" select="'&lt;!--RTF_DECLARE_START--&gt;'"/>
  <xsl:variable name="frame-end" select="'&lt;!--RTF_END--&gt;'"/>
  <xsl:variable name="upper-letters" select="'ABCDEFGHIJKLMNOPQRSTUVWXYZ'"/>
  <xsl:variable name="lower-letters" select="'abcdefghijklmnopqrstuvwxyz'"/>
  <!-- the program's native fragment functions, where the processor has them -->
  <xsl:variable name="page-functions" select="function-available('page:rich') and function-available('page:rich-plain')"/>
  <!-- characters never kept in a font name -->
  <xsl:variable name="face-unsafe">"'&lt;&gt;&amp;\/(){}[]:;,!@*=%#</xsl:variable>

  <!-- ===== display labels ===== -->

  <!-- The first non-empty label element of the given name, else the built-in text. -->
  <xsl:template name="label">
    <xsl:param name="name"/>
    <xsl:variable name="node" select="/Quiz/*[local-name() = $name][string(.) != ''][1]"/>
    <xsl:choose>
      <xsl:when test="$node"><xsl:value-of select="$node"/></xsl:when>
      <xsl:when test="$name = 'QuizNameDisplay'">Quiz Name:</xsl:when>
      <xsl:when test="$name = 'QuizInstructionsDisplay'">Instructions:</xsl:when>
      <xsl:when test="$name = 'TeacherDisplay'">Teacher:</xsl:when>
      <xsl:when test="$name = 'ClassDisplay'">Class:</xsl:when>
      <xsl:when test="$name = 'CorrectAnswerDisplay'">Correct Answer</xsl:when>
      <xsl:when test="$name = 'CorrectOrderDisplay'">Correct Order</xsl:when>
      <xsl:when test="$name = 'CorrectMatchDisplay'">Correct Match</xsl:when>
      <xsl:when test="$name = 'List'">List</xsl:when>
      <xsl:when test="$name = 'StudentAnswerDisplay'">Student Answer</xsl:when>
      <xsl:when test="$name = 'StudentOrderDisplay'">Student Order</xsl:when>
      <xsl:when test="$name = 'StudentMatchDisplay'">Student Match</xsl:when>
      <xsl:when test="$name = 'QuizSubmitInstructions'">When you are ready to send the quiz back to the teacher click 'Submit to Teacher'.</xsl:when>
      <xsl:when test="$name = 'QuizSubmitButton'">Submit to Teacher</xsl:when>
      <xsl:when test="$name = 'StudentNameDisplay'">Student Name:</xsl:when>
      <xsl:when test="$name = 'StudentMarkDisplay'">Student Mark:</xsl:when>
      <xsl:when test="$name = 'PointsDisplay'"> point(s).</xsl:when>
      <xsl:when test="$name = 'EntireQuestionValueDisplay'">This question is worth </xsl:when>
      <xsl:when test="$name = 'CorrectAnswerValueDisplay'">Each correct answer is worth </xsl:when>
      <xsl:when test="$name = 'QuizResultsDisplay'">Marked Quiz Result</xsl:when>
    </xsl:choose>
  </xsl:template>

  <!-- ===== rich-text fragments ===== -->

  <!-- A fragment as markup, inside <span class="rtf">. -->
  <xsl:template name="rich">
    <xsl:param name="html" select="string(.)"/>
    <span class="rtf">
      <xsl:choose>
        <xsl:when test="$page-functions"><xsl:copy-of select="page:rich($html)"/></xsl:when>
        <xsl:when test="not(contains($html, '&lt;'))">
          <xsl:call-template name="rich-text">
            <xsl:with-param name="text" select="$html"/>
          </xsl:call-template>
        </xsl:when>
        <xsl:when test="function-available('str:split') and function-available('exsl:node-set')">
          <xsl:variable name="tokens">
            <xsl:call-template name="rich-tokens">
              <xsl:with-param name="html" select="$html"/>
            </xsl:call-template>
          </xsl:variable>
          <xsl:variable name="all" select="exsl:node-set($tokens)/p"/>
          <!-- the switches the fragment uses: only those are looked up for each text -->
          <xsl:variable name="kinds" select="concat(substring('b', 1, number(boolean($all/tb))), substring('i', 1, number(boolean($all/ti))), substring('u', 1, number(boolean($all/tu))), substring('p', 1, number(boolean($all/tsup))), substring('s', 1, number(boolean($all/tsub))), substring('f', 1, number(boolean($all/tfont))))"/>
          <xsl:for-each select="$all[x or br]">
            <span class="rtf-p">
              <xsl:if test="@a != 'left'">
                <xsl:attribute name="style">text-align: <xsl:value-of select="@a"/></xsl:attribute>
              </xsl:if>
              <xsl:for-each select="x | br | li">
                <xsl:choose>
                  <xsl:when test="self::x"><xsl:call-template name="rich-run"><xsl:with-param name="kinds" select="$kinds"/></xsl:call-template></xsl:when>
                  <xsl:when test="self::br"><br/></xsl:when>
                  <xsl:otherwise><span class="rtf-bullet">&#8226;</span></xsl:otherwise>
                </xsl:choose>
              </xsl:for-each>
            </span>
          </xsl:for-each>
        </xsl:when>
        <xsl:otherwise>
          <xsl:value-of select="$html" disable-output-escaping="yes"/>
        </xsl:otherwise>
      </xsl:choose>
    </span>
  </xsl:template>

  <!-- A fragment's text only, for places that take no markup (the page title). -->
  <xsl:template name="rich-plain">
    <xsl:param name="html" select="string(.)"/>
    <xsl:choose>
      <xsl:when test="$page-functions"><xsl:copy-of select="page:rich-plain($html)"/></xsl:when>
      <xsl:when test="not(contains($html, '&lt;'))">
        <xsl:call-template name="rich-text">
          <xsl:with-param name="text" select="$html"/>
        </xsl:call-template>
      </xsl:when>
      <xsl:when test="function-available('str:split') and function-available('exsl:node-set')">
        <xsl:variable name="tokens">
          <xsl:call-template name="rich-tokens">
            <xsl:with-param name="html" select="$html"/>
          </xsl:call-template>
        </xsl:variable>
        <xsl:for-each select="exsl:node-set($tokens)/p/*[self::x or self::br]">
          <xsl:choose>
            <xsl:when test="self::x">
              <xsl:call-template name="rich-text">
                <xsl:with-param name="text" select="string(.)"/>
              </xsl:call-template>
            </xsl:when>
            <xsl:when test="position() != 1 and position() != last()"><xsl:text> </xsl:text></xsl:when>
          </xsl:choose>
        </xsl:for-each>
      </xsl:when>
      <xsl:otherwise><xsl:value-of select="$html"/></xsl:otherwise>
    </xsl:choose>
  </xsl:template>

  <!--
    Tokens of a fragment, one <p a="left|center|right"> per paragraph (text before
    the first paragraph tag makes one too) holding, in order: <x>text</x>, <br/>,
    <li/>, and the switches <tb/>, <ti/>, <tu/>, <tsub/>, <tsup/>, <tfont/> with
    on="1" or on="0" (tfont also with size, face and color). A switch's kind is its
    name, so the one in force at a text is preceding::tb[1] and so on.
  -->
  <xsl:template name="rich-tokens">
    <xsl:param name="html"/>
    <xsl:variable name="para-start" select="concat($frame-start, '&lt;div')"/>
    <xsl:for-each select="str:split($html, $para-start)">
      <!-- every piece but a leading one begins with the rest of its paragraph tag -->
      <xsl:variable name="is-para" select="position() != 1 or starts-with($html, $para-start)"/>
      <p>
        <xsl:attribute name="a">
          <xsl:choose>
            <xsl:when test="not($is-para)">left</xsl:when>
            <xsl:otherwise>
              <xsl:variable name="tag" select="translate(substring-before(., $frame-end), $upper-letters, $lower-letters)"/>
              <xsl:choose>
                <xsl:when test="contains($tag, '&quot;center&quot;')">center</xsl:when>
                <xsl:when test="contains($tag, '&quot;right&quot;')">right</xsl:when>
                <xsl:otherwise>left</xsl:otherwise>
              </xsl:choose>
            </xsl:otherwise>
          </xsl:choose>
        </xsl:attribute>
        <xsl:variable name="body">
          <xsl:choose>
            <xsl:when test="$is-para"><xsl:value-of select="substring-after(., $frame-end)"/></xsl:when>
            <xsl:otherwise><xsl:value-of select="."/></xsl:otherwise>
          </xsl:choose>
        </xsl:variable>
        <xsl:for-each select="str:split($body, $frame-start)">
          <xsl:choose>
            <xsl:when test="contains(., $frame-end)">
              <xsl:call-template name="rich-tag">
                <xsl:with-param name="tag" select="substring-before(., $frame-end)"/>
              </xsl:call-template>
              <xsl:variable name="after" select="substring-after(., $frame-end)"/>
              <xsl:if test="$after != ''"><x><xsl:value-of select="$after"/></x></xsl:if>
            </xsl:when>
            <xsl:otherwise><x><xsl:value-of select="."/></x></xsl:otherwise>
          </xsl:choose>
        </xsl:for-each>
      </p>
    </xsl:for-each>
  </xsl:template>

  <xsl:template name="rich-tag">
    <xsl:param name="tag"/>
    <xsl:variable name="t" select="normalize-space($tag)"/>
    <xsl:choose>
      <xsl:when test="$t = '&lt;b&gt;'"><tb on="1"/></xsl:when>
      <xsl:when test="$t = '&lt;/b&gt;'"><tb on="0"/></xsl:when>
      <xsl:when test="$t = '&lt;i&gt;'"><ti on="1"/></xsl:when>
      <xsl:when test="$t = '&lt;/i&gt;'"><ti on="0"/></xsl:when>
      <xsl:when test="$t = '&lt;u&gt;'"><tu on="1"/></xsl:when>
      <xsl:when test="$t = '&lt;/u&gt;'"><tu on="0"/></xsl:when>
      <xsl:when test="$t = '&lt;sub&gt;'"><tsub on="1"/></xsl:when>
      <xsl:when test="$t = '&lt;sup&gt;'"><tsup on="1"/></xsl:when>
      <xsl:when test="$t = '&lt;/sup&gt;&lt;/sub&gt;' or $t = '&lt;/sub&gt;' or $t = '&lt;/sup&gt;'">
        <tsup on="0"/><tsub on="0"/>
      </xsl:when>
      <xsl:when test="$t = '&lt;br&gt;'"><br/></xsl:when>
      <xsl:when test="$t = '&lt;li&gt;'"><li/></xsl:when>
      <xsl:when test="$t = '&lt;/font&gt;'"><tfont on="0"/></xsl:when>
      <xsl:when test="starts-with($t, '&lt;font')">
        <xsl:variable name="size" select="normalize-space(substring-before(substring-after($t, 'font-size:'), 'pt'))"/>
        <xsl:variable name="face" select="normalize-space(translate(substring-before(substring-after($t, 'font-family:'), ';'), $face-unsafe, ''))"/>
        <xsl:variable name="color" select="substring(substring-after(substring-after($t, 'color'), '#'), 1, 6)"/>
        <tfont on="1">
          <xsl:if test="$size != '' and string-length($size) &lt;= 3 and translate($size, '0123456789', '') = ''">
            <xsl:attribute name="size"><xsl:value-of select="$size"/></xsl:attribute>
          </xsl:if>
          <xsl:if test="$face != '' and string-length($face) &lt;= 64">
            <xsl:attribute name="face"><xsl:value-of select="$face"/></xsl:attribute>
          </xsl:if>
          <xsl:if test="string-length($color) = 6 and translate($color, '0123456789abcdefABCDEF', '') = ''">
            <xsl:attribute name="color"><xsl:value-of select="$color"/></xsl:attribute>
          </xsl:if>
        </tfont>
      </xsl:when>
      <!-- any other tag is dropped -->
    </xsl:choose>
  </xsl:template>

  <!-- A text token with the formatting in force at its place. -->
  <xsl:template name="rich-run">
    <xsl:param name="kinds"/>
    <xsl:variable name="font" select="self::*[contains($kinds, 'f')]/preceding::tfont[1][@on = '1']"/>
    <xsl:variable name="style">
      <!-- sizes relative to the page's own text, whose size is the editor's 10 pt; the editor's
           default face is left to the page -->
      <xsl:if test="$font/@size and $font/@size != 10">font-size: <xsl:value-of select="format-number($font/@size div 10, '0.##')"/>em; </xsl:if>
      <xsl:if test="$font/@face and $font/@face != 'Tahoma'">font-family: '<xsl:value-of select="$font/@face"/>', sans-serif; </xsl:if>
      <xsl:if test="$font/@color and $font/@color != '000000'">color: #<xsl:value-of select="$font/@color"/>; </xsl:if>
    </xsl:variable>
    <xsl:choose>
      <xsl:when test="$style != ''">
        <span style="{normalize-space($style)}">
          <xsl:call-template name="rich-effects"><xsl:with-param name="kinds" select="$kinds"/></xsl:call-template>
        </span>
      </xsl:when>
      <xsl:otherwise><xsl:call-template name="rich-effects"><xsl:with-param name="kinds" select="$kinds"/></xsl:call-template></xsl:otherwise>
    </xsl:choose>
  </xsl:template>

  <!-- Bold, italic, underline, then superscript or subscript, around the text. -->
  <xsl:template name="rich-effects">
    <xsl:param name="kinds"/>
    <xsl:param name="step" select="1"/>
    <xsl:choose>
      <xsl:when test="$step = 1 and contains($kinds, 'b') and preceding::tb[1]/@on = '1'">
        <b><xsl:call-template name="rich-effects"><xsl:with-param name="kinds" select="$kinds"/><xsl:with-param name="step" select="2"/></xsl:call-template></b>
      </xsl:when>
      <xsl:when test="$step &lt;= 2 and contains($kinds, 'i') and preceding::ti[1]/@on = '1'">
        <i><xsl:call-template name="rich-effects"><xsl:with-param name="kinds" select="$kinds"/><xsl:with-param name="step" select="3"/></xsl:call-template></i>
      </xsl:when>
      <xsl:when test="$step &lt;= 3 and contains($kinds, 'u') and preceding::tu[1]/@on = '1'">
        <u><xsl:call-template name="rich-effects"><xsl:with-param name="kinds" select="$kinds"/><xsl:with-param name="step" select="4"/></xsl:call-template></u>
      </xsl:when>
      <xsl:when test="$step &lt;= 4 and contains($kinds, 'p') and preceding::tsup[1]/@on = '1'">
        <sup><xsl:call-template name="rich-effects"><xsl:with-param name="kinds" select="$kinds"/><xsl:with-param name="step" select="5"/></xsl:call-template></sup>
      </xsl:when>
      <xsl:when test="$step &lt;= 4 and contains($kinds, 's') and preceding::tsub[1]/@on = '1'">
        <sub><xsl:call-template name="rich-effects"><xsl:with-param name="kinds" select="$kinds"/><xsl:with-param name="step" select="5"/></xsl:call-template></sub>
      </xsl:when>
      <xsl:otherwise>
        <xsl:call-template name="rich-text">
          <xsl:with-param name="text" select="string(.)"/>
        </xsl:call-template>
      </xsl:otherwise>
    </xsl:choose>
  </xsl:template>

  <!--
    Text of a fragment: it holds character references ("&#233;", "&lt;") and bare
    "&" signs. Without any "<" it is written as it stands, a bare "&" made
    "&amp;"; with one it is not a fragment's text and is written escaped.
  -->
  <xsl:template name="rich-text">
    <xsl:param name="text"/>
    <xsl:choose>
      <xsl:when test="contains($text, '&lt;') or contains($text, '&gt;')">
        <xsl:value-of select="$text"/>
      </xsl:when>
      <xsl:when test="not(contains($text, '&amp;'))">
        <xsl:value-of select="$text"/>
      </xsl:when>
      <xsl:when test="function-available('str:replace')">
        <xsl:variable name="a" select="str:replace($text, '&amp;', '&amp;amp;')"/>
        <xsl:variable name="b" select="str:replace($a, '&amp;amp;#', '&amp;#')"/>
        <xsl:variable name="c" select="str:replace($b, '&amp;amp;lt;', '&amp;lt;')"/>
        <xsl:variable name="d" select="str:replace($c, '&amp;amp;gt;', '&amp;gt;')"/>
        <xsl:variable name="e" select="str:replace($d, '&amp;amp;amp;', '&amp;amp;')"/>
        <xsl:variable name="f" select="str:replace($e, '&amp;amp;quot;', '&amp;quot;')"/>
        <xsl:value-of select="$f" disable-output-escaping="yes"/>
      </xsl:when>
      <xsl:otherwise>
        <xsl:value-of select="$text" disable-output-escaping="yes"/>
      </xsl:otherwise>
    </xsl:choose>
  </xsl:template>

  <!-- ===== plain texts (student answers, names, accepted answers) ===== -->

  <xsl:template name="plain">
    <xsl:param name="text" select="string(.)"/>
    <span class="plain"><xsl:value-of select="$text"/></span>
  </xsl:template>

  <!-- ===== images ===== -->

  <!-- The last part of a path, after its last "/" or "\". -->
  <xsl:template name="file-name">
    <xsl:param name="path"/>
    <xsl:variable name="p" select="translate($path, '\', '/')"/>
    <xsl:choose>
      <xsl:when test="contains($p, '/')">
        <xsl:call-template name="file-name">
          <xsl:with-param name="path" select="substring-after($p, '/')"/>
        </xsl:call-template>
      </xsl:when>
      <xsl:otherwise><xsl:value-of select="$p"/></xsl:otherwise>
    </xsl:choose>
  </xsl:template>

  <!-- The question's image, which lies beside the page in the temp folder. -->
  <xsl:template name="image">
    <xsl:param name="class" select="'qimage'"/>
    <xsl:variable name="name">
      <xsl:choose>
        <xsl:when test="string(@Name) != ''">
          <xsl:call-template name="file-name"><xsl:with-param name="path" select="@Name"/></xsl:call-template>
        </xsl:when>
        <xsl:otherwise>
          <xsl:call-template name="file-name"><xsl:with-param name="path" select="string(.)"/></xsl:call-template>
        </xsl:otherwise>
      </xsl:choose>
    </xsl:variable>
    <xsl:if test="$name != ''">
      <xsl:variable name="src">
        <xsl:choose>
          <xsl:when test="function-available('str:encode-uri')">
            <xsl:value-of select="str:encode-uri($name, true())"/>
          </xsl:when>
          <xsl:otherwise><xsl:value-of select="$name"/></xsl:otherwise>
        </xsl:choose>
      </xsl:variable>
      <div class="{$class}"><img src="./{$src}" alt=""/></div>
    </xsl:if>
  </xsl:template>

  <!-- ===== questions ===== -->

  <!-- The item letter of an answer from its DisplayOrder ("A" for 1), else from its place. -->
  <xsl:template name="item-letter">
    <xsl:param name="order" select="@DisplayOrder"/>
    <xsl:param name="fallback" select="1"/>
    <xsl:variable name="n" select="number($order)"/>
    <xsl:choose>
      <xsl:when test="$n &gt;= 1 and $n &lt;= 26 and $n = floor($n)">
        <xsl:value-of select="substring($upper-letters, $n, 1)"/>
      </xsl:when>
      <xsl:otherwise><xsl:value-of select="substring($upper-letters, $fallback, 1)"/></xsl:otherwise>
    </xsl:choose>
  </xsl:template>

  <!-- "This question is worth 3 point(s)." or "Each correct answer is worth 0.5 point(s)." -->
  <xsl:template name="worth">
    <xsl:param name="type"/>
    <xsl:variable name="all" select="number($type/MarkAll[1]) != 0"/>
    <xsl:variable name="raw">
      <xsl:choose>
        <xsl:when test="$all"><xsl:value-of select="normalize-space($type/EntireQuestionValue[1])"/></xsl:when>
        <xsl:otherwise><xsl:value-of select="normalize-space($type/CorrectAnswerValue[1])"/></xsl:otherwise>
      </xsl:choose>
    </xsl:variable>
    <xsl:if test="$raw != ''">
      <p class="worth">
        <xsl:call-template name="label">
          <xsl:with-param name="name">
            <xsl:choose>
              <xsl:when test="$all">EntireQuestionValueDisplay</xsl:when>
              <xsl:otherwise>CorrectAnswerValueDisplay</xsl:otherwise>
            </xsl:choose>
          </xsl:with-param>
        </xsl:call-template>
        <xsl:choose>
          <xsl:when test="string(number($raw)) != 'NaN'"><xsl:value-of select="format-number(number($raw), '0.##')"/></xsl:when>
          <xsl:otherwise><xsl:value-of select="$raw"/></xsl:otherwise>
        </xsl:choose>
        <xsl:call-template name="label"><xsl:with-param name="name" select="'PointsDisplay'"/></xsl:call-template>
      </p>
    </xsl:if>
  </xsl:template>

  <!-- ===== page parts ===== -->

  <xsl:template name="page-head">
    <xsl:param name="css"/>
    <xsl:param name="prefix" select="''"/>
    <meta http-equiv="Content-Security-Policy" content="default-src 'none'; img-src 'self' file: data:; style-src 'unsafe-inline'"/>
    <meta name="viewport" content="width=device-width, initial-scale=1"/>
    <title>
      <xsl:value-of select="$prefix"/>
      <xsl:call-template name="rich-plain">
        <xsl:with-param name="html" select="string(/Quiz/QuizName[1])"/>
      </xsl:call-template>
    </title>
    <style type="text/css">
      <xsl:call-template name="base-css"/>
      <xsl:value-of select="$css"/>
    </style>
  </xsl:template>

  <xsl:template name="title-block">
    <div class="title-block">
      <xsl:if test="normalize-space(/Quiz/QuizName[1]) != ''">
        <div class="quiz-name">
          <span class="label"><xsl:call-template name="label"><xsl:with-param name="name" select="'QuizNameDisplay'"/></xsl:call-template></span>
          <xsl:call-template name="rich"><xsl:with-param name="html" select="string(/Quiz/QuizName[1])"/></xsl:call-template>
        </div>
      </xsl:if>
      <div class="meta">
        <xsl:call-template name="title-item">
          <xsl:with-param name="label" select="'TeacherDisplay'"/>
          <xsl:with-param name="item" select="/Quiz/Teacher[1]"/>
        </xsl:call-template>
        <xsl:call-template name="title-item">
          <xsl:with-param name="label" select="'ClassDisplay'"/>
          <xsl:with-param name="item" select="/Quiz/Class[1]"/>
        </xsl:call-template>
      </div>
      <xsl:if test="normalize-space(/Quiz/QuizInstructions[1]) != ''">
        <div class="instructions">
          <span class="label"><xsl:call-template name="label"><xsl:with-param name="name" select="'QuizInstructionsDisplay'"/></xsl:call-template></span>
          <xsl:call-template name="rich"><xsl:with-param name="html" select="string(/Quiz/QuizInstructions[1])"/></xsl:call-template>
        </div>
      </xsl:if>
    </div>
  </xsl:template>

  <xsl:template name="title-item">
    <xsl:param name="label"/>
    <xsl:param name="item"/>
    <xsl:if test="normalize-space($item) != ''">
      <div class="meta-item">
        <span class="label"><xsl:call-template name="label"><xsl:with-param name="name" select="$label"/></xsl:call-template></span>
        <xsl:call-template name="rich"><xsl:with-param name="html" select="string($item)"/></xsl:call-template>
      </div>
    </xsl:if>
  </xsl:template>

  <!-- Text and image of a question, under its number. -->
  <xsl:template name="question-head">
    <xsl:param name="number"/>
    <div class="qhead">
      <span class="qnum"><xsl:value-of select="$number"/>.</span>
      <div class="qtext">
        <xsl:call-template name="rich"><xsl:with-param name="html" select="string(Text[1])"/></xsl:call-template>
      </div>
    </div>
    <xsl:for-each select="ImagePath[1]"><xsl:call-template name="image"/></xsl:for-each>
  </xsl:template>

  <xsl:template name="base-css">
html { background: #e9ecef; }
body { margin: 0; padding: 24px 12px; color: #1d2329; font: 15px/1.5 "DejaVu Sans", "Liberation Sans", Arial, sans-serif; }
.sheet { max-width: 820px; margin: 0 auto; background: #ffffff; padding: 36px 48px 40px; border-radius: 6px; box-shadow: 0 1px 4px rgba(0,0,0,.18); }
.rtf { display: inline; }
.rtf-p { display: block; min-height: 1em; }
.rtf-bullet { display: inline-block; width: 1.4em; padding-left: .4em; }
.plain { white-space: pre-wrap; overflow-wrap: anywhere; }
.label { color: #5b6670; font-size: 12px; font-weight: bold; text-transform: uppercase; letter-spacing: .04em; margin-right: .6em; }
.title-block { border-bottom: 3px solid #2f5d8a; padding-bottom: 14px; margin-bottom: 22px; }
.quiz-name { text-align: center; margin-bottom: 10px; }
.quiz-name .label { display: block; margin: 0 0 2px; }
.quiz-name .rtf { font-size: 24px; font-weight: bold; line-height: 1.25; }
.meta { display: flex; flex-wrap: wrap; justify-content: space-between; gap: 6px 24px; }
.meta-item .rtf-p, .student-line .rtf-p { display: inline; }
.instructions { margin-top: 10px; padding: 8px 12px; background: #f3f6f9; border-left: 4px solid #2f5d8a; }
.instructions .label { display: block; }
.question { margin: 0 0 18px; padding: 14px 0 16px; border-bottom: 1px solid #dde2e6; break-inside: avoid; page-break-inside: avoid; }
.question:last-of-type { border-bottom: none; }
.qhead { display: flex; gap: 10px; align-items: baseline; }
.qnum { flex: none; width: 30px; font-weight: bold; color: #2f5d8a; font-size: 17px; }
.qtext { flex: 1; min-width: 0; }
.qimage { margin: 10px 0 6px 40px; }
.qimage img { max-width: 100%; max-height: 360px; border: 1px solid #cfd6dc; border-radius: 3px; }
.answers { margin: 10px 0 0 40px; }
.worth { margin: 8px 0 0 40px; font-size: 13px; font-style: italic; color: #5b6670; }
.letter { display: inline-block; min-width: 1.9em; font-weight: bold; color: #2f5d8a; }
@media print {
  html, body { background: #ffffff; }
  body { padding: 0; font-size: 12pt; }
  .sheet { max-width: none; padding: 0; box-shadow: none; border-radius: 0; }
  .question { break-inside: avoid; page-break-inside: avoid; }
  .qimage img { max-height: 8cm; }
}
@page { margin: 16mm 15mm; }
  </xsl:template>

</xsl:stylesheet>
