<?xml version="1.0" encoding="UTF-8"?>
<!--
  The student's exam page: a form whose submission is the answer string that
  marking reads. Field names: "Q<n>" for a question with one answer (n from the
  question's Number), "Q<n><letter>" for each Ordering item and each Matching
  pair (the letter from the item's DisplayOrder, "A" for 1), then the student's
  name, then a last field that is no answer: the text after the last "&" of the
  submitted string is not read as an answer. Answers keep the order of the document.
-->
<xsl:stylesheet version="1.0"
    xmlns:xsl="http://www.w3.org/1999/XSL/Transform"
    xmlns:str="http://exslt.org/strings"
    xmlns:exsl="http://exslt.org/common"
    exclude-result-prefixes="str exsl">

  <xsl:include href="quizcommon.xslt"/>

  <xsl:output method="html" encoding="UTF-8" indent="no" doctype-system="about:legacy-compat"/>

  <xsl:template match="/">
    <html>
      <head>
        <xsl:call-template name="page-head">
          <xsl:with-param name="css" select="$exam-css"/>
        </xsl:call-template>
      </head>
      <body class="exam">
        <div class="sheet">
          <xsl:call-template name="title-block"/>
          <form class="exam-form" method="post" action="" accept-charset="UTF-8" enctype="application/x-www-form-urlencoded">
            <div class="questions">
              <xsl:for-each select="/Quiz/QuestionList/Question">
                <xsl:variable name="type" select="(MultipleChoiceStatic | MultipleChoiceRandom | QuestionAndAnswer | Ordering | Matching | Essay)[1]"/>
                <xsl:variable name="number" select="normalize-space($type/Number[1])"/>
                <div class="question">
                  <xsl:call-template name="question-head">
                    <xsl:with-param name="number" select="position()"/>
                  </xsl:call-template>
                  <xsl:apply-templates select="$type">
                    <xsl:with-param name="key">
                      <xsl:choose>
                        <xsl:when test="$number != '' and translate($number, '0123456789', '') = ''">Q<xsl:value-of select="$number"/></xsl:when>
                        <xsl:otherwise>Q<xsl:value-of select="position()"/></xsl:otherwise>
                      </xsl:choose>
                    </xsl:with-param>
                  </xsl:apply-templates>
                </div>
              </xsl:for-each>
            </div>
            <div class="submit-block">
              <label class="student-name">
                <span class="label"><xsl:call-template name="label"><xsl:with-param name="name" select="'StudentNameDisplay'"/></xsl:call-template></span>
                <input type="text" name="StudentName" autocomplete="name"/>
              </label>
              <p class="submit-instructions"><xsl:call-template name="label"><xsl:with-param name="name" select="'QuizSubmitInstructions'"/></xsl:call-template></p>
              <input type="hidden" name="End" value="1"/>
              <button type="submit"><xsl:call-template name="label"><xsl:with-param name="name" select="'QuizSubmitButton'"/></xsl:call-template></button>
            </div>
          </form>
        </div>
      </body>
    </html>
  </xsl:template>

  <!-- One radio button per answer; its value is the answer's DisplayOrder. -->
  <xsl:template match="MultipleChoiceStatic | MultipleChoiceRandom">
    <xsl:param name="key"/>
    <div class="answers choices">
      <xsl:for-each select="Answer[normalize-space(.) != '']">
        <label class="choice">
          <input type="radio" name="{$key}" value="{normalize-space(@DisplayOrder)}"/>
          <span class="letter"><xsl:value-of select="substring($lower-letters, position(), 1)"/>)</span>
          <xsl:call-template name="rich"/>
        </label>
      </xsl:for-each>
    </div>
  </xsl:template>

  <xsl:template match="QuestionAndAnswer">
    <xsl:param name="key"/>
    <div class="answers">
      <input class="short" type="text" name="{$key}" autocomplete="off"/>
    </div>
  </xsl:template>

  <xsl:template match="Essay">
    <xsl:param name="key"/>
    <div class="answers">
      <textarea name="{$key}" rows="9"></textarea>
    </div>
  </xsl:template>

  <!-- Each item gets a place from 1 to the number of items. -->
  <xsl:template match="Ordering">
    <xsl:param name="key"/>
    <div class="answers ordering">
      <xsl:for-each select="Answer">
        <xsl:variable name="letter">
          <xsl:call-template name="item-letter"><xsl:with-param name="fallback" select="position()"/></xsl:call-template>
        </xsl:variable>
        <label class="item">
          <select name="{$key}{$letter}">
            <option value=""></option>
            <xsl:for-each select="../Answer">
              <option value="{position()}"><xsl:value-of select="position()"/></option>
            </xsl:for-each>
          </select>
          <xsl:call-template name="rich"/>
        </label>
      </xsl:for-each>
    </div>
    <xsl:call-template name="worth"><xsl:with-param name="type" select="."/></xsl:call-template>
  </xsl:template>

  <!-- Each left item chooses a lettered match; the value sent is the match's DisplayOrder. -->
  <xsl:template match="Matching">
    <xsl:param name="key"/>
    <div class="answers matching">
      <div class="match-left">
        <xsl:for-each select="AnswerA">
          <xsl:variable name="letter">
            <xsl:call-template name="item-letter"><xsl:with-param name="fallback" select="position()"/></xsl:call-template>
          </xsl:variable>
          <label class="item">
            <select name="{$key}{$letter}">
              <option value=""></option>
              <xsl:for-each select="../AnswerB">
                <option value="{normalize-space(@DisplayOrder)}"><xsl:value-of select="substring($upper-letters, position(), 1)"/></option>
              </xsl:for-each>
            </select>
            <xsl:call-template name="rich"/>
          </label>
        </xsl:for-each>
      </div>
      <div class="match-right">
        <div class="label"><xsl:call-template name="label"><xsl:with-param name="name" select="'List'"/></xsl:call-template></div>
        <xsl:for-each select="AnswerB">
          <div class="match">
            <span class="letter"><xsl:value-of select="substring($upper-letters, position(), 1)"/>.</span>
            <xsl:call-template name="rich"/>
          </div>
        </xsl:for-each>
      </div>
    </div>
    <xsl:call-template name="worth"><xsl:with-param name="type" select="."/></xsl:call-template>
  </xsl:template>

  <xsl:variable name="exam-css">
.choices { display: flex; flex-direction: column; gap: 4px; }
.choice { display: flex; align-items: baseline; gap: 6px; padding: 5px 8px; border-radius: 4px; cursor: pointer; }
.choice:hover { background: #f0f4f8; }
.choice input { margin: 0 2px 0 0; position: relative; top: 2px; }
input.short { width: 100%; max-width: 480px; }
textarea { width: 100%; box-sizing: border-box; resize: vertical; }
input.short, textarea, select, .student-name input { font: inherit; padding: 6px 8px; border: 1px solid #9aa5ae; border-radius: 4px; background: #ffffff; color: inherit; }
input.short:focus, textarea:focus, select:focus, .student-name input:focus { outline: 2px solid #2f5d8a; outline-offset: 1px; }
select { min-width: 4.2em; padding: 3px 4px; margin-right: 10px; }
.item { display: flex; align-items: baseline; margin: 6px 0; }
.matching { display: flex; gap: 36px; }
.match-left { flex: 1; }
.match-right { flex: 1; background: #f6f8fa; border: 1px solid #dde2e6; border-radius: 4px; padding: 6px 14px; }
.match { display: flex; align-items: baseline; margin: 7px 0; }
.submit-block { margin-top: 10px; padding: 16px 18px; background: #f3f6f9; border-radius: 6px; }
.student-name { display: flex; align-items: baseline; gap: 6px; }
.student-name input { flex: 1; max-width: 360px; }
.submit-instructions { margin: 12px 0; }
button { font: inherit; font-weight: bold; padding: 8px 18px; border: none; border-radius: 4px; background: #2f5d8a; color: #ffffff; cursor: pointer; }
button:hover { background: #244a70; }
@media print {
  .submit-block button { display: none; }
}
  </xsl:variable>

</xsl:stylesheet>
