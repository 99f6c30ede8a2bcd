/*
 * Drives the record reader over text held in memory and checks the values stored, the status
 * returned and the line that the next read would see. List-directed reads walk over separators,
 * nulls, repeat counts and slashes, crossing line ends until each item is served, then drop the
 * rest of the line in use. Text reads take one whole line. Both kinds share a single position in
 * the channel, so many tests follow a list read with a text read to show how much was consumed.
 * Bad values surface as an exception whose full text is compared.
 */
#include "common/record_reader.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "common/channels.h"
#include "common/run_error.h"

namespace {

using common::MemoryLineSource;
using common::ReadItem;
using common::ReadStatus;
using common::RecordReader;
using common::RunError;

// Value the items hold before a read; a read that leaves an item unchanged keeps it.
constexpr float kU = -99.0f;

// The line a readText after the read would return (first 20 bytes), or nothing at
// end of data: shows what the read consumed.
std::optional<std::string> followingLine(RecordReader& reader) {
  std::string text;
  if (reader.readText(20, text) == ReadStatus::kEndOfData) return std::nullopt;
  return text;
}

// Matches the width of 20 that followingLine asks for. The text must not exceed 20 bytes: the
// unsigned subtraction would wrap to a huge count and the string constructor would throw.
std::string padded(const std::string& text) {
  return text + std::string(20 - text.size(), ' ');
}

// The length of expected also decides how many items the read is given, so a case with four
// entries asks for four values even if the input holds fewer.
struct FreeCase {
  const char* what;
  std::string input;
  std::vector<float> expected;  // one per float item, kU where the item keeps its value
  ReadStatus status;
  std::optional<std::string> next;  // the line after the read, unpadded
};

TEST(RecordReaderFree, FillsFloatItemsFromFreeFormValues) {
  // A comma closes the value before it, and a second comma with nothing between makes a null. In
  // "81, 0.5 ,,2" the first comma after 0.5 ends that value, the next leaves the third item at kU,
  // and 2 reaches the fourth. A line end counts as a blank: "1\n,2" has only one comma after 1 and
  // so no null, while "1,\n,3" has two and skips the second item.
  const std::vector<FreeCase> cases = {
      {"null between commas, blanks around a comma",
       "81, 0.5 ,,2\nnext",
       {81, 0.5f, kU, 2},
       ReadStatus::kOk,
       "next"},
      {"ten values over three lines, rest of third skipped",
       "1 2 3\n4,5,6,7\n8 9 10 11 12\nnext",
       {1, 2, 3, 4, 5, 6, 7, 8, 9, 10},
       ReadStatus::kOk,
       "next"},
      {"comma first is a null", ",5", {kU, 5}, ReadStatus::kOk, std::nullopt},
      {"commas in a row", "1,,,4", {1, kU, kU, 4}, ReadStatus::kOk, std::nullopt},
      {"tabs and runs of blanks", "1\t2 \t  3", {1, 2, 3}, ReadStatus::kOk, std::nullopt},
      {"r*c repeats a value", "3*2.5 1", {2.5f, 2.5f, 2.5f, 1}, ReadStatus::kOk, std::nullopt},
      {"r* gives null values", "2* 7", {kU, kU, 7}, ReadStatus::kOk, std::nullopt},
      {"comma after r* only ends it", "2*,7", {kU, kU, 7}, ReadStatus::kOk, std::nullopt},
      {"copies beyond the last item are dropped", "5*1\nnext", {1, 1, 1}, ReadStatus::kOk, "next"},
      {"slash ends the read and the line",
       "1 2 / 3\nnext",
       {1, 2, kU, kU},
       ReadStatus::kOk,
       "next"},
      {"slash right after a value", "3/4\nnext", {3, kU}, ReadStatus::kOk, "next"},
      {"slash on a later line", "1\n/\nnext", {1, kU}, ReadStatus::kOk, "next"},
      {"blank and empty lines are separators",
       "1\n   \n\n2",
       {1, 2},
       ReadStatus::kOk,
       std::nullopt},
      {"comma ending a line then comma starting the next",
       "1,\n,3",
       {1, kU, 3},
       ReadStatus::kOk,
       std::nullopt},
      {"comma starting a line after a value", "1\n,2", {1, 2}, ReadStatus::kOk, std::nullopt},
      {"rest of the line skipped unread", "1 2 junk 1.2.3\nnext", {1, 2}, ReadStatus::kOk, "next"},
      {"last line without line feed", "1 2", {1, 2}, ReadStatus::kOk, std::nullopt},
      {"every written real form",
       "5 5. .5 0.5E1 5D0 5d0 -5e-1 +.5e+1 -0.25D+01 +2.5D0",
       {5, 5, 0.5f, 5, 5, 5, -0.5f, 5, -2.5f, 2.5f},
       ReadStatus::kOk,
       std::nullopt},
      {"values too small for a float round to zero",
       "1e-999 -1e-50 0e99999",
       {0, 0, 0},
       ReadStatus::kOk,
       std::nullopt},
      {"data ending early keeps the new values",
       "1 2\n\n",
       {1, 2, kU, kU},
       ReadStatus::kEndOfData,
       std::nullopt},
      {"empty input", "", {kU}, ReadStatus::kEndOfData, std::nullopt},
  };
  for (const FreeCase& c : cases) {
    SCOPED_TRACE(c.what);
    MemoryLineSource source("DADOS", c.input);
    RecordReader reader(source);
    // Sized once and never grown afterwards, because the items built below hold the addresses of
    // its elements.
    std::vector<float> values(c.expected.size(), kU);
    std::vector<ReadItem> items;
    for (float& value : values) items.emplace_back(&value);
    EXPECT_EQ(reader.readFree(items), c.status);
    EXPECT_EQ(values, c.expected);
    auto next = followingLine(reader);
    // Reading on after the status check proves that the rest of the last used line is gone.
    // nullopt stands for no further line.
    EXPECT_EQ(next, c.next ? std::optional<std::string>(padded(*c.next)) : std::nullopt);
  }
}

TEST(RecordReaderFree, FillsIntegersDoublesAndRunsInOrder) {
  // The repeat 3*4.5 fills the run of three floats, which is a single item. The run of length zero
  // before it takes no value, so 0.1 goes to d1 and the first copy of 4.5 to run[0]. Line two then
  // serves d2 and the two integer limits.
  MemoryLineSource source("perfil.dat", "-12 +7, 0.1 3*4.5\n1D-2 2147483647 -2147483648\nnext");
  RecordReader reader(source);
  std::int32_t n1 = 0, n2 = 0, big = 0, small = 0;
  double d1 = 0, d2 = 0;
  float run[3] = {};
  float unused = kU;
  ASSERT_EQ(
      reader.readFree({&n1, &n2, &d1, ReadItem(&unused, 0), ReadItem(run, 3), &d2, &big, &small}),
      ReadStatus::kOk);
  EXPECT_EQ(n1, -12);
  EXPECT_EQ(n2, 7);
  EXPECT_EQ(d1, 0.1);
  EXPECT_EQ(unused, kU);
  EXPECT_EQ(run[0], 4.5f);
  EXPECT_EQ(run[1], 4.5f);
  EXPECT_EQ(run[2], 4.5f);
  EXPECT_EQ(d2, 0.01);
  EXPECT_EQ(big, INT32_MAX);
  EXPECT_EQ(small, INT32_MIN);
  EXPECT_EQ(followingLine(reader), padded("next"));
}

TEST(RecordReaderFree, ConvertsDecimalTextToTheNearestFloatAndDouble) {
  // 1 + 2^-24 is halfway between 1 and the next float; the text lies just above it.
  // Going through double first would land on the halfway point and round to 1.
  MemoryLineSource source("DADOS",
                          "1.00000005960464477539062500001 3.4028235e38 0.1 1.4e-45\n"
                          "2.2250738585072014e-308 1.7976931348623157D308 0.1");
  // The fourth text, 1.4e-45, lies next to the smallest subnormal float, 2^-149 or about
  // 1.401e-45, so it must not collapse to zero. The first read uses up line one, which leaves the
  // doubles on line two to the second read.
  RecordReader reader(source);
  float above = 0, largest = 0, tenth = 0, tiniest = 0;
  double dmin = 0, dmax = 0, dtenth = 0;
  ASSERT_EQ(reader.readFree({&above, &largest, &tenth, &tiniest}), ReadStatus::kOk);
  ASSERT_EQ(reader.readFree({&dmin, &dmax, &dtenth}), ReadStatus::kOk);
  EXPECT_EQ(above, std::nextafter(1.0f, 2.0f));
  EXPECT_EQ(largest, FLT_MAX);
  EXPECT_EQ(tenth, 0.1f);
  EXPECT_EQ(tiniest, std::nextafter(0.0f, 1.0f));
  EXPECT_EQ(dmin, DBL_MIN);
  EXPECT_EQ(dmax, DBL_MAX);
  EXPECT_EQ(dtenth, 0.1);
}

TEST(RecordReaderFree, NegativeUnderflowKeepsItsSign) {
  MemoryLineSource source("DADOS", "-1e-400");
  RecordReader reader(source);
  double value = 1;
  ASSERT_EQ(reader.readFree({&value}), ReadStatus::kOk);
  EXPECT_EQ(value, 0.0);
  // The sign needs its own check because -0.0 == 0.0 is true, so the comparison above would pass
  // for either zero.
  EXPECT_TRUE(std::signbit(value));
}

TEST(RecordReaderFree, EmptyItemListConsumesExactlyOneLine) {
  // Three lines serve four reads: the empty list takes "1 2 3 /,", the zero-length run takes the
  // empty line, the text read takes "last", and the fourth read finds the end of the data. Nothing
  // on a line is examined when no value is wanted, so an empty line is consumed rather than
  // skipped as a separator.
  MemoryLineSource source("console", "1 2 3 /,\n\nlast");
  RecordReader reader(source);
  EXPECT_EQ(reader.readFree({}), ReadStatus::kOk);
  float none = kU;
  EXPECT_EQ(reader.readFree({ReadItem(&none, 0)}), ReadStatus::kOk);  // a run of no reals
  EXPECT_EQ(followingLine(reader), padded("last"));
  EXPECT_EQ(reader.readFree({}), ReadStatus::kEndOfData);
}

// Selects which of the three variables in the test below receives the value, and with it the item
// wording expected in the message.
enum class Target { kInteger, kReal32, kReal64 };

struct BadCase {
  std::string value;  // written on line 3 of the channel
  Target target;
  std::string message;  // full text of the RunError
};

TEST(RecordReaderFree, MalformedValueEndsTheRunWithAMessageNamingChannelAndLine) {
  // The message quotes what failed: for 2*1.5 the value after the star, for a bad count the whole
  // text such as "0*5". The case with a zero byte passes an explicit length of 3, since a plain
  // literal would end at that byte, and expects it spelled as the four characters \x00.
  const std::vector<BadCase> cases = {
      {"1.5", Target::kInteger, R"(malformed value "1.5" for an integer item in DADOS, line 3)"},
      {"1e3", Target::kInteger, R"(malformed value "1e3" for an integer item in DADOS, line 3)"},
      {"-", Target::kInteger, R"(malformed value "-" for an integer item in DADOS, line 3)"},
      {"12a", Target::kInteger, R"(malformed value "12a" for an integer item in DADOS, line 3)"},
      {"2147483648", Target::kInteger,
       R"(out-of-range value "2147483648" for an integer item in DADOS, line 3)"},
      {"-2147483649", Target::kInteger,
       R"(out-of-range value "-2147483649" for an integer item in DADOS, line 3)"},
      {"2*1.5", Target::kInteger, R"(malformed value "1.5" for an integer item in DADOS, line 3)"},
      {"abc", Target::kReal32, R"(malformed value "abc" for a 32-bit real item in DADOS, line 3)"},
      {"1.2.3", Target::kReal32,
       R"(malformed value "1.2.3" for a 32-bit real item in DADOS, line 3)"},
      {"+", Target::kReal32, R"(malformed value "+" for a 32-bit real item in DADOS, line 3)"},
      {".", Target::kReal32, R"(malformed value "." for a 32-bit real item in DADOS, line 3)"},
      {"1e", Target::kReal32, R"(malformed value "1e" for a 32-bit real item in DADOS, line 3)"},
      {"1D+", Target::kReal32, R"(malformed value "1D+" for a 32-bit real item in DADOS, line 3)"},
      {"E5", Target::kReal32, R"(malformed value "E5" for a 32-bit real item in DADOS, line 3)"},
      {"1+5", Target::kReal32, R"(malformed value "1+5" for a 32-bit real item in DADOS, line 3)"},
      {"inf", Target::kReal32, R"(malformed value "inf" for a 32-bit real item in DADOS, line 3)"},
      {"nan", Target::kReal64, R"(malformed value "nan" for a 64-bit real item in DADOS, line 3)"},
      {"0x1p3", Target::kReal64,
       R"(malformed value "0x1p3" for a 64-bit real item in DADOS, line 3)"},
      {std::string("1\0002", 3), Target::kReal32,
       R"(malformed value "1\x002" for a 32-bit real item in DADOS, line 3)"},
      {"1e39", Target::kReal32,
       R"(out-of-range value "1e39" for a 32-bit real item in DADOS, line 3)"},
      {"-1e309", Target::kReal64,
       R"(out-of-range value "-1e309" for a 64-bit real item in DADOS, line 3)"},
      {"0*5", Target::kReal32, R"(repeat count of zero in value "0*5" in DADOS, line 3)"},
      {"*5", Target::kReal32, R"(malformed repeat count in value "*5" in DADOS, line 3)"},
      {"x*5", Target::kReal32, R"(malformed repeat count in value "x*5" in DADOS, line 3)"},
      {"2*3*4", Target::kReal32,
       R"(malformed value "3*4" for a 32-bit real item in DADOS, line 3)"},
  };
  for (const BadCase& c : cases) {
    SCOPED_TRACE(c.message);
    // Line 1 is used by an earlier read, line 2 is blank: the number counts both.
    MemoryLineSource source("DADOS", "7\n   \n" + c.value + " 1\n");
    // The 1 written after the bad value must stay out of the quoted text, which shows that a value
    // ends at the blank.
    RecordReader reader(source);
    float first = 0;
    ASSERT_EQ(reader.readFree({&first}), ReadStatus::kOk);
    std::int32_t integer = 0;
    float real32 = 0;
    double real64 = 0;
    ReadItem item = c.target == Target::kInteger  ? ReadItem(&integer)
                    : c.target == Target::kReal32 ? ReadItem(&real32)
                                                  : ReadItem(&real64);
    try {
      // Reached without an exception, the next statement records the failure and lets the
      // remaining cases run.
      reader.readFree({item});
      ADD_FAILURE() << "no error for " << c.message;
    } catch (const RunError& error) {
      EXPECT_EQ(std::string(error.what()), c.message);
    }
  }
}

TEST(RecordReaderFree, OverlongLinesAreReadInLinearTime) {
  // No clock is read here. A reader that rescanned the line for each blank or digit would need on
  // the order of 10^14 steps, so quadratic behaviour would show as a test that does not finish.
  constexpr std::size_t kLength = 10'000'000;
  // Values far along a long line of blanks; then a long line full of values, of which
  // only the first are read.
  std::string values;
  values.reserve(kLength);
  while (values.size() < kLength) values += "3 ";
  // Each of the three lines stresses another path: ten million blanks before the first value, five
  // million values of which two are wanted, and two numbers led by ten million zeros. Those zeros
  // carry no magnitude, so neither the float nor the 32-bit integer may be reported as out of
  // range.
  MemoryLineSource source("DADOS", std::string(kLength, ' ') + "1 2\n" + values + "\n" +
                                       std::string(kLength, '0') + "1.5 " +
                                       std::string(kLength, '0') + "7\n");
  RecordReader reader(source);
  float a = 0, b = 0, c = 0, d = 0;
  std::int32_t leadingZeros = 0;
  ASSERT_EQ(reader.readFree({&a, &b}), ReadStatus::kOk);
  ASSERT_EQ(reader.readFree({&c, &d}), ReadStatus::kOk);
  EXPECT_EQ(a, 1);
  EXPECT_EQ(b, 2);
  EXPECT_EQ(c, 3);
  EXPECT_EQ(d, 3);
  float longReal = 0;
  ASSERT_EQ(reader.readFree({&longReal, &leadingZeros}), ReadStatus::kOk);
  EXPECT_EQ(longReal, 1.5f);
  EXPECT_EQ(leadingZeros, 7);
}

// The quoted value is limited to its first 40 characters, here the 1 and 39 zeros, followed by
// three dots. The item keeps its earlier value when the conversion fails.
TEST(RecordReaderFree, OverlongValueIsCutInTheMessage) {
  MemoryLineSource source("DADOS", "1" + std::string(10'000'000, '0'));
  RecordReader reader(source);
  float value = kU;
  try {
    reader.readFree({&value});
    ADD_FAILURE() << "a number of ten million digits fits no float";
  } catch (const RunError& error) {
    EXPECT_EQ(std::string(error.what()), "out-of-range value \"1" + std::string(39, '0') +
                                             "...\" for a 32-bit real item in DADOS, line 1");
  }
  EXPECT_EQ(value, kU);
}

// An absent expected value means end of data, which differs from an empty line: "" yields no
// record, while "\n" yields one record of blanks.
struct TextCase {
  std::string input;
  int width;
  std::optional<std::string> expected;
};

TEST(RecordReaderText, TakesTheFirstWidthBytesPaddedWithBlanks) {
  const std::vector<TextCase> cases = {
      {"NACA 0012", 20, "NACA 0012           "},
      {"abcdefgh\nnext", 5, "abcde"},
      {"", 20, std::nullopt},
      {"\n", 3, "   "},
      {"x", 0, ""},
      {"\xC1rea \xE9 1\r\n", 8, "\xC1rea \xE9 1"},  // ISO-8859-1 bytes pass untouched
  };
  for (const TextCase& c : cases) {
    SCOPED_TRACE(c.input);
    MemoryLineSource source("perfil.dat", c.input);
    RecordReader reader(source);
    // A starting value that no case expects, so the zero-width case proves that the string is
    // really emptied.
    std::string text = "old";
    ReadStatus status = reader.readText(c.width, text);
    EXPECT_EQ(status, c.expected ? ReadStatus::kOk : ReadStatus::kEndOfData);
    if (c.expected) {
      EXPECT_EQ(text, *c.expected);
    }
  }
}

// The list read needs only the 3, yet "1.5 2 /" goes with it, so the name is taken from the start
// of line two. Its nine characters gain one blank to reach width ten.
TEST(RecordReaderText, FollowsTheLineAFreeReadUsed) {
  MemoryLineSource source("perfil.dat", "3 1.5 2 /\nNACA 4412\n");
  RecordReader reader(source);
  std::int32_t count = 0;
  ASSERT_EQ(reader.readFree({&count}), ReadStatus::kOk);
  std::string name;
  ASSERT_EQ(reader.readText(10, name), ReadStatus::kOk);
  EXPECT_EQ(name, "NACA 4412 ");
  EXPECT_EQ(reader.readText(10, name), ReadStatus::kEndOfData);
}

}  // namespace
