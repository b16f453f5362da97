/*
 * Checks how ReadRecognitionAnswer sorts a saved service answer into a kind and a text. Each case
 * goes through ReadContent, which writes the bytes to speech.xml under the fixture's folder and
 * reads them back by the bare name. The table fixes the line rules. A phrase comes only from the
 * first variant element standing alone on its line. A malformed answer reports its last non-blank
 * line. Separate tests cover a missing file, nesting deep enough to exhaust the stack, and the
 * limit kMaxRecognitionAnswerBytes on either side.
 */
#include "SpeechTestSupport.h"

#include "speech/RecognitionAnswer.h"

#include <gtest/gtest.h>

#include <string>

namespace malvory {
namespace {

using Kind = RecognitionAnswer::Kind;
using testing::WriteBytes;

// One row of the table: the bytes saved as the answer file and the kind and text the reader must
// give back; name only labels failures.
struct AnswerCase {
    const char* name;
    const char* content;
    Kind kind;
    // Expected text, empty for NotRecognised and NoPhrase.
    const wchar_t* text;
};

// Across rows, any nonzero integer in success counts as recognised, -1 included, while " 00 " is
// still zero. A variant sharing its line with other text, or with the closing root tag, gives
// NoPhrase. For Malformed the text is the last non-blank line with spaces, tabs and CR trimmed.
// Each byte is widened to one character, not decoded as UTF-8, so every Cyrillic letter comes out
// as two characters. An empty or blank file gives empty text.
const AnswerCase kAnswerCases[] = {
    {"OneVariant",
     "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<recognitionResults success=\"1\">\n"
     "<variant confidence=\"0.9\">открыть блокнот</variant>\n</recognitionResults>\n",
     Kind::Phrase, L"открыть блокнот"},
    {"FirstOfSeveralVariantsEvenWithLowerConfidence",
     "<recognitionResults success=\"1\">\n<variant confidence=\"0.1\">который час</variant>\n"
     "<variant confidence=\"0.99\">которые часы</variant>\n</recognitionResults>\n",
     Kind::Phrase, L"который час"},
    {"SuccessZero", "<recognitionResults success=\"0\" />\n", Kind::NotRecognised, L""},
    {"SuccessZeroWithLeadingZerosAndSpaces", "<recognitionResults success=\" 00 \"/>", Kind::NotRecognised, L""},
    {"VariantsOnTheRootLine",
     "<recognitionResults success=\"1\"><variant confidence=\"1\">cmd</variant></recognitionResults>\n", Kind::NoPhrase,
     L""},
    {"IndentedWithSpacesAndTabs",
     "<recognitionResults success=\"1\">\n \t <variant confidence=\"1\">поиск погода</variant>\t \n"
     "</recognitionResults>",
     Kind::Phrase, L"поиск погода"},
    {"CrLfLineEnds",
     "<recognitionResults success=\"1\">\r\n<variant confidence=\"1\">cmd</variant>\r\n</recognitionResults>\r\n",
     Kind::Phrase, L"cmd"},
    {"UpperCaseTagsKeepTheElementText",
     "<recognitionResults success=\"1\">\n<VARIANT CONFIDENCE=\"1\">Открыть Почту</VARIANT>\n"
     "</recognitionResults>\n",
     Kind::Phrase, L"Открыть Почту"},
    {"EntityStaysUndecodedAndInnerSpacesRemain",
     "<recognitionResults success=\"1\">\n<variant confidence=\"1\">поиск  tom &amp; jerry </variant>\n"
     "</recognitionResults>\n",
     Kind::Phrase, L"поиск  tom &amp; jerry "},
    {"TextBeforeTheOpeningTag",
     "<recognitionResults success=\"1\">\nда <variant confidence=\"1\">cmd</variant>\n</recognitionResults>\n",
     Kind::NoPhrase, L""},
    {"TextAfterTheClosingTag",
     "<recognitionResults success=\"1\">\n<variant confidence=\"1\">cmd</variant> да\n</recognitionResults>\n",
     Kind::NoPhrase, L""},
    {"FinalLineWithoutLineFeed",
     "<recognitionResults success=\"1\">\n<variant confidence=\"1\">cmd</variant></recognitionResults>", Kind::NoPhrase,
     L""},
    {"NegativeSuccessCountsAsRecognised",
     "<recognitionResults success=\"-1\">\n<variant confidence=\"1\">cmd</variant>\n</recognitionResults>\n",
     Kind::Phrase, L"cmd"},
    {"ErrorPageThatIsNotXml", "502 Bad Gateway\r\n\r\n  nginx  \r\n\r\n", Kind::Malformed, L"nginx"},
    {"NonAsciiBytesOfAMalformedAnswerAreWidenedOneByOne", "ошибка <\n", Kind::Malformed,
     L"\u00d0\u00be\u00d1\u0088\u00d0\u00b8\u00d0\u00b1\u00d0\u00ba\u00d0\u00b0 <"},
    {"UnclosedRoot", "<recognitionResults success=\"1\">\n<variant confidence=\"1\">cmd</variant>\n", Kind::Malformed,
     L"<variant confidence=\"1\">cmd</variant>"},
    {"Empty", "", Kind::Malformed, L""},
    {"OnlyWhiteSpace", " \n\t\n", Kind::Malformed, L""},
    {"WellFormedButAnotherRoot", "<html>\n<body>Not found</body>\n</html>\n", Kind::Malformed, L"</html>"},
    {"NoSuccessAttribute", "<recognitionResults>\n<variant confidence=\"1\">cmd</variant>\n</recognitionResults>",
     Kind::Malformed, L"</recognitionResults>"},
    {"SuccessNotAnInteger", "<recognitionResults success=\"yes\"/>", Kind::Malformed,
     L"<recognitionResults success=\"yes\"/>"},
    {"SuccessTooLargeForAnInteger", "<recognitionResults success=\"99999999999999999999999\"/>", Kind::Malformed,
     L"<recognitionResults success=\"99999999999999999999999\"/>"},
    {"EntityExpansionIsNotPerformed",
     "<?xml version=\"1.0\"?>\n<!DOCTYPE lolz [\n<!ENTITY lol \"lol\">\n"
     "<!ENTITY lol1 \"&lol;&lol;&lol;&lol;&lol;&lol;&lol;&lol;&lol;&lol;\">\n"
     "<!ENTITY lol2 \"&lol1;&lol1;&lol1;&lol1;&lol1;&lol1;&lol1;&lol1;&lol1;&lol1;\">\n"
     "<!ENTITY lol3 \"&lol2;&lol2;&lol2;&lol2;&lol2;&lol2;&lol2;&lol2;&lol2;&lol2;\">\n"
     "<!ENTITY lol4 \"&lol3;&lol3;&lol3;&lol3;&lol3;&lol3;&lol3;&lol3;&lol3;&lol3;\">\n"
     "<!ENTITY lol5 \"&lol4;&lol4;&lol4;&lol4;&lol4;&lol4;&lol4;&lol4;&lol4;&lol4;\">\n"
     "<!ENTITY lol6 \"&lol5;&lol5;&lol5;&lol5;&lol5;&lol5;&lol5;&lol5;&lol5;&lol5;\">\n"
     "<!ENTITY lol7 \"&lol6;&lol6;&lol6;&lol6;&lol6;&lol6;&lol6;&lol6;&lol6;&lol6;\">\n"
     "<!ENTITY lol8 \"&lol7;&lol7;&lol7;&lol7;&lol7;&lol7;&lol7;&lol7;&lol7;&lol7;\">\n"
     "<!ENTITY lol9 \"&lol8;&lol8;&lol8;&lol8;&lol8;&lol8;&lol8;&lol8;&lol8;&lol8;\">\n]>\n"
     "<recognitionResults success=\"&lol9;\">\n<variant confidence=\"1\">&lol9;</variant>\n</recognitionResults>\n",
     Kind::Malformed, L"</recognitionResults>"},
};

class RecognitionAnswerTest : public testing::SpeechDirectoryTest {
protected:
    // Writes with the full path under Folder() but reads by the bare name; the two meet only
    // because names resolve against that folder during the test.
    RecognitionAnswer ReadContent(const std::string& content)
    {
        WriteBytes(Folder() / "speech.xml", content);
        return ReadRecognitionAnswer("speech.xml");
    }
};

TEST_F(RecognitionAnswerTest, ReadsEachKindOfAnswer)
{
    // EXPECT rather than ASSERT lets the remaining rows run after one fails, and SCOPED_TRACE tags
    // each failure with the row name.
    for (const auto& c : kAnswerCases) {
        SCOPED_TRACE(c.name);
        const RecognitionAnswer answer = ReadContent(c.content);
        EXPECT_EQ(answer.kind, c.kind);
        EXPECT_EQ(answer.text, c.text);
    }
}

TEST_F(RecognitionAnswerTest, AMissingFileIsUnreadable)
{
    // Nothing was written, so the file is absent: that is Unreadable, kept apart from the Empty
    // row's Malformed for a file that exists with no bytes.
    EXPECT_EQ(ReadRecognitionAnswer("speech.xml").kind, Kind::Unreadable);
}

// The XML reader recurses per level; a deep answer must be refused before it exhausts the stack.
TEST_F(RecognitionAnswerTest, DeeplyNestedAnswerIsMalformedWithoutCrashing)
{
    // The root and all 100000 levels stay unclosed. Each level is 9 bytes, about 900 kB in all.
    // The non-empty expected text shows the file stayed under kMaxRecognitionAnswerBytes, since an
    // oversized answer yields no text.
    std::string content = "<recognitionResults success=\"1\">\n";
    for (int i = 0; i < 100000; ++i)
        content += "<a x=\"/\">";
    content += "\n<variant confidence=\"1\">cmd</variant>\n";
    const RecognitionAnswer answer = ReadContent(content);
    EXPECT_EQ(answer.kind, Kind::Malformed);
    EXPECT_EQ(answer.text, L"<variant confidence=\"1\">cmd</variant>");
}

struct NestingCase {
    const char* name;
    const char* start;
    const char* level; // Repeated; each adds one element to the reader's nesting.
    // How many times level is appended. The rows keep levels times the length of level under the
    // size limit; for example, 300000 × 3 bytes of "<a>" is 900000.
    int levels;
};

// Nesting hidden from a scan that reads quotes, "</" or "<!" otherwise than the XML reader does; each
// answer stays under the size limit, deep enough to exhaust the stack if it reached the reader.
const NestingCase kHiddenNestingCases[] = {
    {"QuoteInsideAnAttributeName", "<recognitionResults x\"='1' success=\"1\">\n", "<a>", 300000},
    {"QuoteInsideAnElementName", "<recognitionResults success=\"1\">\n", "<a\"b>", 150000},
    {"EndTagInsideAValue", "<recognitionResults success=\"1\">\n", "<a x=\"</a>\">", 80000},
    {"DoctypeHidingEndTags", "<recognitionResults success=\"1\">\n", "<a><!DOCTYPE x [ > </a> ]>", 35000},
    {"DeclarationHidingEndTags", "<recognitionResults success=\"1\">\n", "<a><!x </a> >", 70000},
};

TEST_F(RecognitionAnswerTest, HiddenNestingIsMalformedWithoutCrashing)
{
    for (const auto& c : kHiddenNestingCases) {
        SCOPED_TRACE(c.name);
        std::string content = c.start;
        for (int i = 0; i < c.levels; ++i)
            content += c.level;
        // The variant line follows the unclosed nesting, so it is the last non-blank line and
        // becomes the malformed diagnostic.
        content += "\n<variant confidence=\"1\">cmd</variant>\n";
        const RecognitionAnswer answer = ReadContent(content);
        EXPECT_EQ(answer.kind, Kind::Malformed);
        EXPECT_EQ(answer.text, L"<variant confidence=\"1\">cmd</variant>");
    }
}

TEST_F(RecognitionAnswerTest, AnswerJustUnderTheSizeLimitWithManyVariantsYieldsTheFirst)
{
    std::string content = "<recognitionResults success=\"1\">\n";
    // Each filler line is 137 bytes: 26 for the opening tag, 100 x's, 10 for the closing tag and a
    // line feed.
    const std::string filler = "<variant confidence=\"0.5\">" + std::string(100, 'x') + "</variant>\n";
    content += "<variant confidence=\"0.1\">который час</variant>\n";
    const std::string end = "</recognitionResults>\n";
    // Stops before a filler that, with the closing tag, would pass the limit, so the finished file
    // is never larger than kMaxRecognitionAnswerBytes and less than one filler short of it.
    while (content.size() + filler.size() + end.size() <= kMaxRecognitionAnswerBytes)
        content += filler;
    content += end;
    const RecognitionAnswer answer = ReadContent(content);
    EXPECT_EQ(answer.kind, Kind::Phrase);
    // The first variant wins even though its confidence, 0.1, is below every filler's 0.5.
    EXPECT_EQ(answer.text, L"который час");
}

// Past the limit nothing is read further, however good its start: a real answer is a few hundred bytes.
TEST_F(RecognitionAnswerTest, AnswerOverTheSizeLimitIsMalformedWithoutText)
{
    // One byte over the limit, and ten million bytes. resize pads the good start with spaces to
    // size - 1 bytes, and the line feed brings it to exactly size.
    for (const std::size_t size : {kMaxRecognitionAnswerBytes + 1, std::size_t{10'000'000}}) {
        SCOPED_TRACE(size);
        std::string content = "<recognitionResults success=\"1\">\n<variant confidence=\"1\">cmd</variant>\n";
        content.resize(size - 1, ' ');
        content += '\n';
        const RecognitionAnswer answer = ReadContent(content);
        EXPECT_EQ(answer.kind, Kind::Malformed);
        // Unlike other malformed answers, an oversized one gives no diagnostic line at all.
        EXPECT_EQ(answer.text, L"");
    }
}

TEST_F(RecognitionAnswerTest, LongLineThatIsNotXmlBecomesTheDiagnostic)
{
    const std::string line(600'000, 'z');
    // The whole file is 600006 bytes, so it stays within the limit. The reader hands back the full
    // last line uncut; shortening for display happens later, as the recognizer's
    // LongLineOfAMalformedAnswerIsShortened case shows.
    const RecognitionAnswer answer = ReadContent("oops\n" + line + "\n");
    EXPECT_EQ(answer.kind, Kind::Malformed);
    EXPECT_EQ(answer.text.size(), line.size());
}

} // namespace
} // namespace malvory
