<?xml version="1.0" encoding="UTF-8"?>
<!-- An ExamView XML test or bank into a version 6.0 quiz document. Questions that no question type
     of the quiz can hold are left out; their number is the data of the processing instruction
     "ExamViewSkipped" before the root. Rich content becomes RTF in the editor's dialect. -->
<xsl:stylesheet version="1.0" xmlns:xsl="http://www.w3.org/1999/XSL/Transform"
    xmlns:str="http://exslt.org/strings" exclude-result-prefixes="str">
  <xsl:output method="xml" omit-xml-declaration="yes" indent="no"/>

  <xsl:variable name="header">{\rtf1\ansi\ansicpg1252\deff0\deflang1033{\fonttbl{\f0\fnil\fcharset0 Tahoma;}</xsl:variable>
  <xsl:variable name="plain"> !"#$%&amp;'()*+,-./0123456789:;&lt;=&gt;?@ABCDEFGHIJKLMNOPQRSTUVWXYZ[]^_`abcdefghijklmnopqrstuvwxyz|~</xsl:variable>
  <xsl:variable name="hex">0123456789ABCDEF</xsl:variable>
  <xsl:variable name="letters">ABCDEFGHIJKLMNOPQRSTUVWXYZ</xsl:variable>
  <xsl:variable name="lower">abcdefghijklmnopqrstuvwxyz</xsl:variable>
  <xsl:variable name="max-pairs" select="5"/>

  <xsl:key name="group" match="matching-group" use="@name"/>
  <xsl:key name="items" match="question[@type='ma']" use="@group"/>
  <xsl:key name="choice" match="matching-group/choices/*" use="concat(../../@name, '|', local-name())"/>

  <!-- The questions that can be held: an mc keyed to one of its first five choices, of which it
       has at least two; a true/false or yes/no question with a key the type knows; a matching item
       keyed to a choice of its group, in a group of at least two such items; and every question of
       the completion, short answer, numeric, essay, problem, case and other types. -->
  <xsl:variable name="held" select="/examview/question[
      (@type = 'mc' and count(choices/*[starts-with(local-name(), 'choice-')][position() &lt;= 5]) &gt;= 2
        and string-length(normalize-space(answer)) = 1
        and contains('abcde', translate(normalize-space(answer), $letters, $lower))
        and choices/*[local-name() = concat('choice-', translate(normalize-space(../../answer), $letters, $lower))])
      or ((@type = 'tf' or @type = 'mtf')
        and contains('TF', substring(translate(normalize-space(answer), $lower, $letters), 1, 1))
        and normalize-space(answer) != '')
      or (@type = 'yn' and contains('YN', substring(translate(normalize-space(answer), $lower, $letters), 1, 1))
        and normalize-space(answer) != '')
      or @type = 'co' or @type = 'sa' or @type = 'nr' or @type = 'es' or @type = 'pr' or @type = 'ca' or @type = 'ot'
      or (@type = 'ma' and key('choice', concat(@group, '|choice-', translate(normalize-space(answer), $letters, $lower)))
        and count(key('items', @group)[key('choice', concat(@group, '|choice-', translate(normalize-space(answer), $letters, $lower)))]) &gt;= 2)]"/>

  <xsl:template match="/">
    <xsl:variable name="root" select="examview"/>
    <xsl:processing-instruction name="ExamViewSkipped">
      <xsl:value-of select="count($root/question) - count($held)"/>
    </xsl:processing-instruction>
    <Quiz Version="6.0">
      <Teacher/>
      <Class/>
      <QuizName>
        <xsl:if test="normalize-space($root/header/title)">
          <xsl:call-template name="rtf"><xsl:with-param name="node" select="$root/header/title"/></xsl:call-template>
        </xsl:if>
      </QuizName>
      <QuizInstructions>
        <xsl:variable name="first" select="$root/question[1]/@type"/>
        <xsl:variable name="instruction" select="$root/instruction[@type = $first][1]"/>
        <xsl:if test="$instruction">
          <xsl:call-template name="rtf"><xsl:with-param name="node" select="$instruction"/></xsl:call-template>
        </xsl:if>
      </QuizInstructions>
      <QuestionList>
        <xsl:apply-templates select="$root/question"/>
      </QuestionList>
    </Quiz>
  </xsl:template>

  <!-- Question types the quiz cannot hold, and questions that miss what their type needs. -->
  <xsl:template match="question"/>

  <xsl:template match="question[@type='mc']">
    <xsl:variable name="key" select="translate(normalize-space(answer), $letters, $lower)"/>
    <xsl:variable name="choices" select="choices/*[starts-with(local-name(), 'choice-')][position() &lt;= 5]"/>
    <xsl:if test="count(. | $held) = count($held)">
      <Question Type="MultipleChoiceStatic">
        <Text><xsl:call-template name="rtf"><xsl:with-param name="node" select="text"/></xsl:call-template></Text>
        <MultipleChoiceStatic>
          <Number><xsl:value-of select="position()"/></Number>
          <xsl:for-each select="str:tokenize('a b c d e', ' ')">
            <xsl:variable name="letter" select="string(.)"/>
            <xsl:variable name="choice" select="$choices[local-name() = concat('choice-', $letter)]"/>
            <Answer DisplayOrder="{position()}">
              <xsl:if test="$letter = $key"><xsl:attribute name="CorrectAnswer"><xsl:value-of select="position()"/></xsl:attribute></xsl:if>
              <xsl:if test="$choice">
                <xsl:call-template name="rtf"><xsl:with-param name="node" select="$choice"/></xsl:call-template>
              </xsl:if>
            </Answer>
          </xsl:for-each>
        </MultipleChoiceStatic>
      </Question>
    </xsl:if>
  </xsl:template>

  <xsl:template match="question[@type='tf' or @type='mtf' or @type='yn']">
    <xsl:variable name="key" select="substring(translate(normalize-space(answer), $lower, $letters), 1, 1)"/>
    <xsl:if test="count(. | $held) = count($held)">
    <Question Type="MultipleChoiceStatic">
      <Text><xsl:call-template name="rtf"><xsl:with-param name="node" select="text"/></xsl:call-template></Text>
      <MultipleChoiceStatic>
        <Number><xsl:value-of select="position()"/></Number>
        <xsl:choose>
          <xsl:when test="@type = 'yn'">
            <xsl:call-template name="fixed-answer"><xsl:with-param name="n" select="1"/><xsl:with-param name="text" select="'Yes'"/><xsl:with-param name="correct" select="$key = 'Y'"/></xsl:call-template>
            <xsl:call-template name="fixed-answer"><xsl:with-param name="n" select="2"/><xsl:with-param name="text" select="'No'"/><xsl:with-param name="correct" select="$key = 'N'"/></xsl:call-template>
          </xsl:when>
          <xsl:otherwise>
            <xsl:call-template name="fixed-answer"><xsl:with-param name="n" select="1"/><xsl:with-param name="text" select="'True'"/><xsl:with-param name="correct" select="$key = 'T'"/></xsl:call-template>
            <xsl:call-template name="fixed-answer"><xsl:with-param name="n" select="2"/><xsl:with-param name="text" select="'False'"/><xsl:with-param name="correct" select="$key = 'F'"/></xsl:call-template>
          </xsl:otherwise>
        </xsl:choose>
        <Answer DisplayOrder="3"/><Answer DisplayOrder="4"/><Answer DisplayOrder="5"/>
      </MultipleChoiceStatic>
    </Question>
    </xsl:if>
  </xsl:template>

  <xsl:template name="fixed-answer">
    <xsl:param name="n"/>
    <xsl:param name="text"/>
    <xsl:param name="correct"/>
    <Answer DisplayOrder="{$n}">
      <xsl:if test="$correct"><xsl:attribute name="CorrectAnswer"><xsl:value-of select="$n"/></xsl:attribute></xsl:if>
      <xsl:value-of select="concat($header, '}\viewkind4\uc1\pard\f0\fs17 ', $text, '\par}')"/>
    </Answer>
  </xsl:template>

  <xsl:template match="question[@type='co' or @type='sa' or @type='nr']">
    <Question Type="QuestionAndAnswer">
      <Text><xsl:call-template name="rtf"><xsl:with-param name="node" select="text"/></xsl:call-template></Text>
      <Mark>Yes</Mark>
      <QuestionAndAnswer>
        <Number><xsl:value-of select="position()"/></Number>
        <Answer><xsl:value-of select="normalize-space(answer)"/></Answer>
        <Answer/>
        <Answer/>
      </QuestionAndAnswer>
    </Question>
  </xsl:template>

  <xsl:template match="question[@type='es' or @type='pr' or @type='ca' or @type='ot']">
    <Question Type="Essay">
      <Text><xsl:call-template name="rtf"><xsl:with-param name="node" select="text"/></xsl:call-template></Text>
      <Essay><Number><xsl:value-of select="position()"/></Number></Essay>
    </Question>
  </xsl:template>

  <!-- Matching: the items of one group that can be held (a group of at least two items, each keyed
       to a choice of its group), split evenly into questions of at most five pairs, none of one pair
       only; each question stands where the first of its items stood. -->
  <xsl:template match="question[@type='ma']">
    <xsl:variable name="group" select="key('group', @group)[1]"/>
    <xsl:variable name="all" select="key('items', @group)[count(. | $held) = count($held)]"/>
    <xsl:variable name="n" select="count($all)"/>
    <xsl:variable name="parts" select="ceiling($n div $max-pairs)"/>
    <xsl:variable name="me" select="generate-id()"/>
    <xsl:variable name="index">
      <xsl:for-each select="$all"><xsl:if test="generate-id() = $me"><xsl:value-of select="position()"/></xsl:if></xsl:for-each>
    </xsl:variable>
    <xsl:variable name="part" select="floor((number($index) - 1) * $parts div $n)"/>
    <xsl:if test="string($index) != '' and (number($index) = 1 or floor((number($index) - 2) * $parts div $n) != $part)">
      <Question Type="Matching">
        <Text><xsl:call-template name="rtf"><xsl:with-param name="node" select="$group/text"/></xsl:call-template></Text>
        <Matching>
          <Number><xsl:value-of select="position()"/></Number>
          <MarkAll xmlns:dt="urn:schemas-microsoft-com:datatypes" dt:dt="int">1</MarkAll>
          <EntireQuestionValue xmlns:dt="urn:schemas-microsoft-com:datatypes" dt:dt="int">1</EntireQuestionValue>
          <CorrectAnswerValue xmlns:dt="urn:schemas-microsoft-com:datatypes" dt:dt="float">1</CorrectAnswerValue>
          <xsl:variable name="pairs" select="$all[floor((position() - 1) * $parts div $n) = $part]"/>
          <xsl:for-each select="$pairs">
            <AnswerA DisplayOrder="{position()}" CorrectOrder="{position()}">
              <xsl:call-template name="rtf"><xsl:with-param name="node" select="text"/></xsl:call-template>
            </AnswerA>
          </xsl:for-each>
          <xsl:for-each select="$pairs">
            <AnswerB DisplayOrder="{position()}" CorrectOrder="{position()}">
              <xsl:call-template name="rtf">
                <xsl:with-param name="node" select="key('choice', concat(@group, '|choice-', translate(normalize-space(answer), $letters, $lower)))[1]"/>
              </xsl:call-template>
            </AnswerB>
          </xsl:for-each>
        </Matching>
      </Question>
    </xsl:if>
  </xsl:template>

  <!-- Rich content to RTF: the font table (Tahoma and every face named), the colour table (every
       colour named), then the content. -->
  <xsl:template name="rtf">
    <xsl:param name="node"/>
    <xsl:value-of select="$header"/>
    <xsl:for-each select="$node//font[@face]">
      <xsl:value-of select="concat('{\f', position(), '\fnil\fcharset0 ')"/>
      <xsl:call-template name="escape"><xsl:with-param name="s" select="translate(@face, ';{}\', '')"/></xsl:call-template>
      <xsl:text>;}</xsl:text>
    </xsl:for-each>
    <xsl:text>}</xsl:text>
    <xsl:if test="$node//font[@color]">
      <xsl:text>{\colortbl ;</xsl:text>
      <xsl:for-each select="$node//font[@color]">
        <xsl:variable name="c" select="translate(substring(@color, 2, 6), $lower, $letters)"/>
        <xsl:value-of select="concat('\red', string-length(substring-before($hex, substring($c, 1, 1))) * 16 + string-length(substring-before($hex, substring($c, 2, 1))),
                                     '\green', string-length(substring-before($hex, substring($c, 3, 1))) * 16 + string-length(substring-before($hex, substring($c, 4, 1))),
                                     '\blue', string-length(substring-before($hex, substring($c, 5, 1))) * 16 + string-length(substring-before($hex, substring($c, 6, 1))), ';')"/>
      </xsl:for-each>
      <xsl:text>}</xsl:text>
    </xsl:if>
    <xsl:text>\viewkind4\uc1\pard\f0\fs17 </xsl:text>
    <xsl:apply-templates select="$node/node()" mode="rtf">
      <xsl:with-param name="root" select="$node"/>
    </xsl:apply-templates>
    <xsl:text>\par}</xsl:text>
  </xsl:template>

  <xsl:template match="text()" mode="rtf">
    <xsl:call-template name="escape"><xsl:with-param name="s" select="."/></xsl:call-template>
  </xsl:template>

  <xsl:template match="b" mode="rtf"><xsl:param name="root"/>{\b <xsl:apply-templates mode="rtf"><xsl:with-param name="root" select="$root"/></xsl:apply-templates>}</xsl:template>
  <xsl:template match="i" mode="rtf"><xsl:param name="root"/>{\i <xsl:apply-templates mode="rtf"><xsl:with-param name="root" select="$root"/></xsl:apply-templates>}</xsl:template>
  <xsl:template match="u" mode="rtf"><xsl:param name="root"/>{\ul <xsl:apply-templates mode="rtf"><xsl:with-param name="root" select="$root"/></xsl:apply-templates>}</xsl:template>
  <xsl:template match="sub" mode="rtf"><xsl:param name="root"/>{\sub <xsl:apply-templates mode="rtf"><xsl:with-param name="root" select="$root"/></xsl:apply-templates>}</xsl:template>
  <xsl:template match="sup" mode="rtf"><xsl:param name="root"/>{\super <xsl:apply-templates mode="rtf"><xsl:with-param name="root" select="$root"/></xsl:apply-templates>}</xsl:template>
  <xsl:template match="image | field" mode="rtf"/>

  <xsl:template match="font" mode="rtf">
    <xsl:param name="root"/>
    <xsl:text>{</xsl:text>
    <xsl:if test="@face">
      <xsl:value-of select="concat('\f', count(preceding::font[@face]) + count(ancestor::font[@face]) - count($root/preceding::font[@face]) - count($root/ancestor::font[@face]) + 1)"/>
    </xsl:if>
    <xsl:if test="@color">
      <xsl:value-of select="concat('\cf', count(preceding::font[@color]) + count(ancestor::font[@color]) - count($root/preceding::font[@color]) - count($root/ancestor::font[@color]) + 1)"/>
    </xsl:if>
    <xsl:if test="number(@size) &gt; 0">
      <xsl:value-of select="concat('\fs', round(number(@size) * 2))"/>
    </xsl:if>
    <xsl:text> </xsl:text>
    <xsl:apply-templates mode="rtf"><xsl:with-param name="root" select="$root"/></xsl:apply-templates>
    <xsl:text>}</xsl:text>
  </xsl:template>

  <xsl:template match="para" mode="rtf">
    <xsl:param name="root"/>
    <xsl:choose>
      <xsl:when test="@justify = 'center'">\qc </xsl:when>
      <xsl:when test="@justify = 'right'">\qr </xsl:when>
    </xsl:choose>
    <xsl:apply-templates mode="rtf"><xsl:with-param name="root" select="$root"/></xsl:apply-templates>
    <xsl:if test="following-sibling::node()">\par\pard </xsl:if>
  </xsl:template>

  <!-- Other elements: their content. -->
  <xsl:template match="*" mode="rtf">
    <xsl:param name="root"/>
    <xsl:apply-templates mode="rtf"><xsl:with-param name="root" select="$root"/></xsl:apply-templates>
  </xsl:template>

  <!-- Text to RTF: \ { } escaped, line feeds as paragraph breaks, carriage returns dropped, every
       other character outside printable ASCII as \uN? (halving keeps the recursion shallow). -->
  <xsl:template name="escape">
    <xsl:param name="s"/>
    <xsl:variable name="len" select="string-length($s)"/>
    <xsl:choose>
      <xsl:when test="$len = 0"/>
      <xsl:when test="translate($s, $plain, '') = ''"><xsl:value-of select="$s"/></xsl:when>
      <xsl:when test="$len = 1">
        <xsl:choose>
          <xsl:when test="$s = '\' or $s = '{' or $s = '}'"><xsl:value-of select="concat('\', $s)"/></xsl:when>
          <xsl:when test="$s = '&#10;'">\par </xsl:when>
          <xsl:when test="$s = '&#13;'"/>
          <xsl:when test="$s = '&#9;'">\tab </xsl:when>
          <xsl:otherwise><xsl:call-template name="unicode"><xsl:with-param name="c" select="$s"/></xsl:call-template></xsl:otherwise>
        </xsl:choose>
      </xsl:when>
      <xsl:otherwise>
        <xsl:variable name="half" select="floor($len div 2)"/>
        <xsl:call-template name="escape"><xsl:with-param name="s" select="substring($s, 1, $half)"/></xsl:call-template>
        <xsl:call-template name="escape"><xsl:with-param name="s" select="substring($s, $half + 1)"/></xsl:call-template>
      </xsl:otherwise>
    </xsl:choose>
  </xsl:template>

  <!-- One character as \uN? from its UTF-8 bytes (percent-encoded by str:encode-uri); beyond the
       BMP as a surrogate pair. -->
  <xsl:template name="unicode">
    <xsl:param name="c"/>
    <xsl:variable name="e" select="translate(str:encode-uri($c, true()), $lower, $letters)"/>
    <xsl:variable name="b1" select="string-length(substring-before($hex, substring($e, 2, 1))) * 16 + string-length(substring-before($hex, substring($e, 3, 1)))"/>
    <xsl:variable name="b2" select="string-length(substring-before($hex, substring($e, 5, 1))) * 16 + string-length(substring-before($hex, substring($e, 6, 1))) - 128"/>
    <xsl:variable name="b3" select="string-length(substring-before($hex, substring($e, 8, 1))) * 16 + string-length(substring-before($hex, substring($e, 9, 1))) - 128"/>
    <xsl:variable name="b4" select="string-length(substring-before($hex, substring($e, 11, 1))) * 16 + string-length(substring-before($hex, substring($e, 12, 1))) - 128"/>
    <xsl:variable name="cp">
      <xsl:choose>
        <xsl:when test="string-length($e) = 1"><xsl:value-of select="63"/></xsl:when>
        <xsl:when test="$b1 &lt; 128"><xsl:value-of select="$b1"/></xsl:when>
        <xsl:when test="$b1 &lt; 224"><xsl:value-of select="($b1 - 192) * 64 + $b2"/></xsl:when>
        <xsl:when test="$b1 &lt; 240"><xsl:value-of select="($b1 - 224) * 4096 + $b2 * 64 + $b3"/></xsl:when>
        <xsl:otherwise><xsl:value-of select="($b1 - 240) * 262144 + $b2 * 4096 + $b3 * 64 + $b4"/></xsl:otherwise>
      </xsl:choose>
    </xsl:variable>
    <xsl:choose>
      <xsl:when test="$cp &lt; 32">?</xsl:when>
      <xsl:when test="$cp &lt; 128"><xsl:value-of select="$c"/></xsl:when>
      <xsl:when test="$cp &lt; 32768"><xsl:value-of select="concat('\u', $cp, '?')"/></xsl:when>
      <xsl:when test="$cp &lt; 65536"><xsl:value-of select="concat('\u', $cp - 65536, '?')"/></xsl:when>
      <xsl:otherwise>
        <xsl:value-of select="concat('\u', 55296 + floor(($cp - 65536) div 1024) - 65536, '?\u', 56320 + ($cp - 65536) mod 1024 - 65536, '?')"/>
      </xsl:otherwise>
    </xsl:choose>
  </xsl:template>
</xsl:stylesheet>
