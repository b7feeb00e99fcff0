<?xml version="1.0" encoding="UTF-8"?>
<!--
  The marked result page: the student's name and mark, and for each question the
  student's answer, the correct answer and whether it was right. What the student
  typed and the name are written as text, never as markup.
-->
<xsl:stylesheet version="1.0"
    xmlns:xsl="http://www.w3.org/1999/XSL/Transform"
    xmlns:str="http://exslt.org/strings"
    xmlns:exsl="http://exslt.org/common"
    exclude-result-prefixes="str exsl">

  <xsl:include href="quizcommon.xslt"/>

  <xsl:output method="html" encoding="UTF-8" indent="no" doctype-system="about:legacy-compat"/>

  <xsl:template match="/">
    <xsl:variable name="results">
      <xsl:call-template name="label"><xsl:with-param name="name" select="'QuizResultsDisplay'"/></xsl:call-template>
    </xsl:variable>
    <html>
      <head>
        <xsl:call-template name="page-head">
          <xsl:with-param name="css" select="$result-css"/>
          <xsl:with-param name="prefix" select="concat($results, ' - ')"/>
        </xsl:call-template>
      </head>
      <body class="result">
        <div class="sheet">
          <div class="results-banner"><xsl:value-of select="$results"/></div>
          <xsl:call-template name="title-block"/>
          <div class="summary">
            <div class="summary-item">
              <span class="label"><xsl:call-template name="label"><xsl:with-param name="name" select="'StudentNameDisplay'"/></xsl:call-template></span>
              <span class="student-name"><xsl:value-of select="/Quiz/StudentName[last()]"/></span>
            </div>
            <div class="summary-item">
              <span class="label"><xsl:call-template name="label"><xsl:with-param name="name" select="'StudentMarkDisplay'"/></xsl:call-template></span>
              <span class="student-mark"><xsl:value-of select="/Quiz/StudentMark[last()]"/></span>
            </div>
          </div>
          <div class="questions">
            <xsl:for-each select="/Quiz/QuestionList/Question">
              <div class="question">
                <xsl:call-template name="question-head">
                  <xsl:with-param name="number" select="position()"/>
                </xsl:call-template>
                <xsl:apply-templates select="(MultipleChoiceStatic | MultipleChoiceRandom | QuestionAndAnswer | Ordering | Matching | Essay)[1]"/>
              </div>
            </xsl:for-each>
          </div>
        </div>
      </body>
    </html>
  </xsl:template>

  <!-- A mark for right (1), wrong (0) or nothing to say (empty). -->
  <xsl:template name="verdict">
    <xsl:param name="right"/>
    <xsl:choose>
      <xsl:when test="string($right) = '1'"><span class="verdict right" title="&#10004;">&#10004;</span></xsl:when>
      <xsl:when test="string($right) = '0'"><span class="verdict wrong" title="&#10008;">&#10008;</span></xsl:when>
    </xsl:choose>
  </xsl:template>

  <!-- All choices; the student's choice and the correct one are marked. -->
  <xsl:template match="MultipleChoiceStatic | MultipleChoiceRandom">
    <xsl:variable name="chosen-order" select="normalize-space((Answer/@StudentAnswer)[1])"/>
    <xsl:variable name="chosen" select="Answer[$chosen-order != ''][normalize-space(@DisplayOrder) = $chosen-order][1]"/>
    <xsl:variable name="correct" select="Answer[@CorrectAnswer][1]"/>
    <xsl:variable name="right">
      <xsl:choose>
        <xsl:when test="not($chosen) or not($correct)"></xsl:when>
        <xsl:when test="generate-id($chosen) = generate-id($correct) or normalize-space($chosen) = normalize-space($correct)">1</xsl:when>
        <xsl:otherwise>0</xsl:otherwise>
      </xsl:choose>
    </xsl:variable>
    <div class="answers choices">
      <xsl:for-each select="Answer[normalize-space(.) != '']">
        <xsl:variable name="is-chosen" select="$chosen and generate-id(.) = generate-id($chosen)"/>
        <xsl:variable name="is-correct" select="$correct and generate-id(.) = generate-id($correct)"/>
        <div>
          <xsl:attribute name="class">
            <xsl:text>choice</xsl:text>
            <xsl:if test="$is-chosen"> chosen</xsl:if>
            <xsl:if test="$is-correct"> correct</xsl:if>
          </xsl:attribute>
          <span class="letter"><xsl:value-of select="substring($lower-letters, position(), 1)"/>)</span>
          <span class="choice-text"><xsl:call-template name="rich"/></span>
          <xsl:if test="$is-chosen">
            <span class="tag student-tag">
              <xsl:call-template name="label"><xsl:with-param name="name" select="'StudentAnswerDisplay'"/></xsl:call-template>
            </span>
            <xsl:call-template name="verdict"><xsl:with-param name="right" select="$right"/></xsl:call-template>
          </xsl:if>
          <xsl:if test="$is-correct">
            <span class="tag correct-tag">
              <xsl:call-template name="label"><xsl:with-param name="name" select="'CorrectAnswerDisplay'"/></xsl:call-template>
            </span>
          </xsl:if>
        </div>
      </xsl:for-each>
    </div>
  </xsl:template>

  <xsl:template match="QuestionAndAnswer">
    <xsl:variable name="student" select="StudentAnswer[last()]"/>
    <xsl:variable name="auto" select="normalize-space(../Mark[1]) = 'Yes'"/>
    <table class="answers rows">
      <tr>
        <th><xsl:call-template name="label"><xsl:with-param name="name" select="'StudentAnswerDisplay'"/></xsl:call-template></th>
        <td class="student">
          <xsl:for-each select="$student"><xsl:call-template name="plain"/></xsl:for-each>
          <xsl:if test="$student and $auto">
            <xsl:call-template name="verdict">
              <xsl:with-param name="right" select="number(normalize-space($student/@Correct) = 'Yes')"/>
            </xsl:call-template>
          </xsl:if>
        </td>
      </tr>
      <xsl:if test="Answer[normalize-space(.) != '']">
        <tr>
          <th><xsl:call-template name="label"><xsl:with-param name="name" select="'CorrectAnswerDisplay'"/></xsl:call-template></th>
          <td class="correct">
            <xsl:for-each select="Answer[normalize-space(.) != '']">
              <xsl:if test="position() != 1"><span class="sep"> / </span></xsl:if>
              <xsl:call-template name="plain"/>
            </xsl:for-each>
          </td>
        </tr>
      </xsl:if>
    </table>
  </xsl:template>

  <!-- The essay as written, one line per StudentAnswer. -->
  <xsl:template match="Essay">
    <table class="answers rows">
      <tr>
        <th><xsl:call-template name="label"><xsl:with-param name="name" select="'StudentAnswerDisplay'"/></xsl:call-template></th>
        <td class="student essay">
          <xsl:for-each select="StudentAnswer">
            <xsl:if test="position() != 1"><br/></xsl:if>
            <xsl:call-template name="plain"/>
          </xsl:for-each>
        </td>
      </tr>
    </table>
  </xsl:template>

  <!--
    Places run from 1 to the number of items: an item's correct place is its rank among the
    items' CorrectOrder numbers, which may have gaps (items 1 and 3 of a question are places 1 and 2).
  -->
  <xsl:template match="Ordering">
    <xsl:variable name="items" select="Answer"/>
    <table class="answers grid">
      <tr>
        <th class="item-col"></th>
        <th><xsl:call-template name="label"><xsl:with-param name="name" select="'StudentOrderDisplay'"/></xsl:call-template></th>
        <th><xsl:call-template name="label"><xsl:with-param name="name" select="'CorrectOrderDisplay'"/></xsl:call-template></th>
        <th class="verdict-col"></th>
      </tr>
      <xsl:for-each select="Answer">
        <xsl:variable name="given" select="normalize-space(@StudentOrder)"/>
        <xsl:variable name="order" select="number(normalize-space(@CorrectOrder))"/>
        <xsl:variable name="wanted" select="count($items[number(normalize-space(@CorrectOrder)) &lt; $order]) + 1"/>
        <!-- the text of the item whose place the student gave: an item placed where an identical
             item belongs counts as right -->
        <xsl:variable name="twin">
          <xsl:for-each select="$items">
            <xsl:sort select="normalize-space(@CorrectOrder)" data-type="number"/>
            <xsl:if test="$given != '' and position() = number($given)"><xsl:value-of select="."/></xsl:if>
          </xsl:for-each>
        </xsl:variable>
        <tr>
          <td class="item-col"><xsl:call-template name="rich"/></td>
          <td class="student num"><xsl:value-of select="$given"/></td>
          <td class="correct num"><xsl:value-of select="$wanted"/></td>
          <td class="verdict-col">
            <xsl:call-template name="verdict">
              <xsl:with-param name="right">
                <xsl:choose>
                  <xsl:when test="$given = ''">0</xsl:when>
                  <xsl:when test="number($given) = $wanted or string($twin) = string(current())">1</xsl:when>
                  <xsl:otherwise>0</xsl:otherwise>
                </xsl:choose>
              </xsl:with-param>
            </xsl:call-template>
          </td>
        </tr>
      </xsl:for-each>
    </table>
    <xsl:call-template name="worth"><xsl:with-param name="type" select="."/></xsl:call-template>
  </xsl:template>

  <xsl:template match="Matching">
    <table class="answers grid">
      <tr>
        <th class="item-col"></th>
        <th><xsl:call-template name="label"><xsl:with-param name="name" select="'StudentMatchDisplay'"/></xsl:call-template></th>
        <th><xsl:call-template name="label"><xsl:with-param name="name" select="'CorrectMatchDisplay'"/></xsl:call-template></th>
        <th class="verdict-col"></th>
      </tr>
      <xsl:for-each select="AnswerA">
        <xsl:variable name="given" select="normalize-space(@StudentOrder)"/>
        <xsl:variable name="chosen" select="../AnswerB[$given != ''][normalize-space(@DisplayOrder) = $given][1]"/>
        <xsl:variable name="correct" select="../AnswerB[normalize-space(@CorrectOrder) = normalize-space(current()/@CorrectOrder)][1]"/>
        <tr>
          <td class="item-col"><xsl:call-template name="rich"/></td>
          <td class="student"><xsl:for-each select="$chosen"><xsl:call-template name="rich"/></xsl:for-each></td>
          <td class="correct"><xsl:for-each select="$correct"><xsl:call-template name="rich"/></xsl:for-each></td>
          <td class="verdict-col">
            <xsl:call-template name="verdict">
              <xsl:with-param name="right">
                <xsl:choose>
                  <xsl:when test="not($chosen) or not($correct)">0</xsl:when>
                  <xsl:when test="generate-id($chosen) = generate-id($correct) or string($chosen) = string($correct)">1</xsl:when>
                  <xsl:otherwise>0</xsl:otherwise>
                </xsl:choose>
              </xsl:with-param>
            </xsl:call-template>
          </td>
        </tr>
      </xsl:for-each>
    </table>
    <xsl:call-template name="worth"><xsl:with-param name="type" select="."/></xsl:call-template>
  </xsl:template>

  <xsl:variable name="result-css">
.results-banner { margin: -36px -48px 24px; padding: 14px 48px; background: #2f5d8a; color: #ffffff; font-size: 20px; font-weight: bold; border-radius: 6px 6px 0 0; }
.summary { display: flex; flex-wrap: wrap; gap: 8px 40px; margin: 0 0 20px; padding: 14px 18px; background: #f3f6f9; border-radius: 6px; }
.summary-item { display: flex; align-items: baseline; }
.student-name { font-size: 18px; font-weight: bold; white-space: pre-wrap; }
.student-mark { font-size: 18px; font-weight: bold; color: #2f5d8a; }
.choices .choice { display: flex; align-items: baseline; gap: 6px; padding: 4px 8px; margin: 2px 0; border-radius: 4px; border: 1px solid transparent; }
.choice.correct { background: #e8f5ec; border-color: #a8d5b5; }
.choice.chosen:not(.correct) { background: #fcebea; border-color: #efb3ae; }
.choice-text { flex: 1; }
.tag { flex: none; font-size: 11px; font-weight: bold; text-transform: uppercase; letter-spacing: .04em; padding: 1px 6px; border-radius: 3px; }
.student-tag { background: #dfe7ef; color: #2f5d8a; }
.correct-tag { background: #cfe9d7; color: #1e6b37; }
.verdict { flex: none; display: inline-block; width: 1.4em; height: 1.4em; line-height: 1.4em; text-align: center; border-radius: 50%; color: #ffffff; font-size: 13px; font-weight: bold; margin-left: 8px; }
.verdict.right { background: #2e8b4e; }
.verdict.wrong { background: #c8402f; }
table.answers { border-collapse: collapse; width: calc(100% - 40px); }
.rows th { width: 11em; text-align: left; vertical-align: top; padding: 6px 10px 6px 0; color: #5b6670; font-size: 12px; text-transform: uppercase; letter-spacing: .04em; }
.rows td { padding: 6px 0; vertical-align: top; }
.rows td.student { font-weight: bold; }
.grid th { text-align: left; padding: 4px 10px; color: #5b6670; font-size: 12px; text-transform: uppercase; letter-spacing: .04em; border-bottom: 2px solid #dde2e6; }
.grid td { padding: 6px 10px; border-bottom: 1px solid #eceff2; vertical-align: baseline; }
.grid td.num { text-align: center; width: 8em; }
.grid td.student { font-weight: bold; }
.grid .verdict-col { width: 2.4em; }
@media print {
  .results-banner { margin: 0 0 16px; padding: 0; background: none; color: #1d2329; }
  .choice.correct, .choice.chosen:not(.correct) { background: none; }
}
  </xsl:variable>

</xsl:stylesheet>
