<?xml version="1.0" encoding="UTF-8"?>
<!--
  Preview and print page: the quiz as a student sees it, on screen and on paper.
  Nothing of the answer key is shown.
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
          <xsl:with-param name="css" select="$preview-css"/>
        </xsl:call-template>
      </head>
      <body class="preview">
        <div class="sheet">
          <xsl:call-template name="title-block"/>
          <div class="student-line">
            <span class="label"><xsl:call-template name="label"><xsl:with-param name="name" select="'StudentNameDisplay'"/></xsl:call-template></span>
            <span class="name-line"></span>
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

  <!-- Lettered choices, empty answers left out. -->
  <xsl:template match="MultipleChoiceStatic | MultipleChoiceRandom">
    <ol class="answers choices">
      <xsl:for-each select="Answer[normalize-space(.) != '']">
        <li>
          <span class="bubble"></span>
          <span class="letter"><xsl:value-of select="substring($lower-letters, position(), 1)"/>)</span>
          <xsl:call-template name="rich"/>
        </li>
      </xsl:for-each>
    </ol>
  </xsl:template>

  <xsl:template match="QuestionAndAnswer">
    <div class="answers lines">
      <div class="line"></div>
      <div class="line"></div>
    </div>
  </xsl:template>

  <xsl:template match="Essay">
    <div class="answers lines essay">
      <div class="line"></div><div class="line"></div><div class="line"></div><div class="line"></div>
      <div class="line"></div><div class="line"></div><div class="line"></div><div class="line"></div>
    </div>
  </xsl:template>

  <!-- Items in the order of the document, each with a box for its place. -->
  <xsl:template match="Ordering">
    <ul class="answers ordering">
      <xsl:for-each select="Answer">
        <li><span class="box"></span><xsl:call-template name="rich"/></li>
      </xsl:for-each>
    </ul>
    <xsl:call-template name="worth"><xsl:with-param name="type" select="."/></xsl:call-template>
  </xsl:template>

  <!-- Numbered items on the left with a box for a letter, lettered matches on the right. -->
  <xsl:template match="Matching">
    <div class="answers matching">
      <ol class="match-left">
        <xsl:for-each select="AnswerA">
          <li>
            <span class="num"><xsl:value-of select="position()"/>.</span>
            <span class="box"></span>
            <xsl:call-template name="rich"/>
          </li>
        </xsl:for-each>
      </ol>
      <div class="match-right">
        <div class="label"><xsl:call-template name="label"><xsl:with-param name="name" select="'List'"/></xsl:call-template></div>
        <ol>
          <xsl:for-each select="AnswerB">
            <li>
              <span class="letter"><xsl:value-of select="substring($upper-letters, position(), 1)"/>.</span>
              <xsl:call-template name="rich"/>
            </li>
          </xsl:for-each>
        </ol>
      </div>
    </div>
    <xsl:call-template name="worth"><xsl:with-param name="type" select="."/></xsl:call-template>
  </xsl:template>

  <xsl:variable name="preview-css">
.student-line { display: flex; align-items: baseline; margin: 0 0 18px; }
.name-line { flex: 1; max-width: 360px; border-bottom: 1px solid #8a949c; height: 1.2em; }
.choices, .ordering, .match-left, .match-right ol { list-style: none; padding: 0; }
.choices li { display: flex; align-items: baseline; margin: 5px 0; }
.bubble { flex: none; width: 12px; height: 12px; border: 1.5px solid #5b6670; border-radius: 50%; margin-right: 8px; position: relative; top: 1px; }
.lines .line { border-bottom: 1px solid #a9b2ba; height: 2em; }
.essay .line { height: 2.1em; }
.ordering li, .match-left li { display: flex; align-items: baseline; margin: 7px 0; }
.box { flex: none; display: inline-block; width: 2.2em; height: 1.35em; border: 1.5px solid #5b6670; border-radius: 3px; margin-right: 10px; position: relative; top: .3em; }
.matching { display: flex; gap: 36px; }
.match-left { flex: 1; margin: 0; }
.match-right { flex: 1; background: #f6f8fa; border: 1px solid #dde2e6; border-radius: 4px; padding: 6px 14px; }
.match-right ol { margin: 4px 0; }
.match-right li { display: flex; align-items: baseline; margin: 7px 0; }
.num { flex: none; min-width: 1.6em; font-weight: bold; color: #2f5d8a; }
@media print {
  .match-right { background: none; }
}
  </xsl:variable>

</xsl:stylesheet>
