/*
 * Tests the parser and formatter for patterns such as "{0:0.0} ms". A format is parsed once and
 * can then be applied to spans of float or double, with each result replacing the text in the
 * output string. The cases fix the rounding, the padding and the refusal of malformed patterns.
 */
#include <gtest/gtest.h>

#include <limits>
#include <string>
#include <vector>

#include "game/device/CompositeFormat.h"

namespace dd::game {
namespace {

std::string Format(const char* format, std::vector<double> args) {
  CompositeFormat f;
  std::string error;
  // EXPECT is used because ASSERT returns without a value and would not compile in a function that
  // returns a string.
  EXPECT_TRUE(f.Parse(format, &error)) << format << ": " << error;
  std::string out;
  f.Format(out, std::span<const double>(args));
  return out;
}

TEST(CompositeFormatTest, CustomPatternsRoundHalfAwayFromZero) {
  struct Case {
    const char* format;
    std::vector<double> args;
    const char* text;
  };
  const double inf = std::numeric_limits<double>::infinity();
  // Halves move away from zero, so 2.5 gives 3 and -2.5 gives -3, and a negative that rounds to
  // zero loses its sign. Width 6 pads on the left and -5 on the right. An argument that was not
  // supplied prints nothing.
  const Case cases[] = {
      {"{0:0.0} ms ({1:0.} fps)", {16.666666666, 60.0}, "16.7 ms (60 fps)"},
      {"{0:0.0} ms ({1:0.} fps)", {1.6666666, 600.0000001}, "1.7 ms (600 fps)"},
      {"{0:0.0} ms ({1:0.} fps)", {33.3333333, 29.5}, "33.3 ms (30 fps)"},
      {"{0:0}", {2.5}, "3"},
      {"{0:0}", {-2.5}, "-3"},
      {"{0:0.0}", {0.25}, "0.3"},
      {"{0:0.0}", {999.96}, "1000.0"},
      {"{0:0.0}", {-0.04}, "0.0"},
      {"{0:0.000}", {0.0004}, "0.000"},
      {"{0:00.0}", {3.14159}, "03.1"},
      {"{0:#.##}", {0.5}, ".5"},
      {"{0:0.#}", {2.0}, "2"},
      {"{0:0.#}", {2.25}, "2.3"},
      {"{0:0}", {1e20}, "100000000000000000000"},
      {"{0:F2}", {3.14159}, "3.14"},
      {"{0:F}", {2.0}, "2.00"},
      {"{0:F0}", {59.5}, "60"},
      {"{0:0.0 ms}", {16.66}, "16.7 ms"},
      {"{0}", {0.5}, "0.5"},
      {"{{{0:0}}}", {5.0}, "{5}"},
      {"{0,6:0.0}|{1,-5:0}|", {16.66, 60.0}, "  16.7|60   |"},
      {"{1:0} then {0:0}", {1.0, 2.0}, "2 then 1"},
      {"{0:0.} fps", {inf}, "Infinity fps"},
      {"{0:0} and {1:0}", {7.0}, "7 and "},
  };
  for (const Case& c : cases) EXPECT_EQ(Format(c.format, c.args), c.text) << c.format;
}

TEST(CompositeFormatTest, SinglePrecisionArgumentsRoundAtSevenDigits) {
  CompositeFormat f;
  ASSERT_TRUE(f.Parse("{0:0.0}"));
  std::string out;
  const float single[] = {2.55f};  // 2.5499999523... as stored
  // Seven digits turn the stored value back into 2.550000, which rounds up to 2.6. Widened to
  // double it stays just below the half and gives 2.5.
  f.Format(out, std::span<const float>(single));
  EXPECT_EQ(out, "2.6");
  const double wide[] = {static_cast<double>(2.55f)};
  f.Format(out, std::span<const double>(wide));
  EXPECT_EQ(out, "2.5");
}

TEST(CompositeFormatTest, MalformedFormatsAreRefusedAndTheOldOneKept) {
  CompositeFormat f;
  ASSERT_TRUE(f.Parse("{0:0} ok"));
  for (const char* bad : {"{0", "}", "a } b", "{x}", "{-1}", "{}", "{0:abc}", "{0:0.0.0}", "{0:0x0}",
                          "{0:0%}", "{0,x:0}", "{0:F99}"}) {
    // Declared inside the loop so that each refusal has to supply its own message.
    std::string error;
    EXPECT_FALSE(f.Parse(bad, &error)) << bad;
    EXPECT_FALSE(error.empty()) << bad;
  }
  std::string out;
  const double args[] = {4.0};
  // After all the refusals the first format still works, since a failed parse leaves the previous
  // one in place.
  f.Format(out, std::span<const double>(args));
  EXPECT_EQ(out, "4 ok");
  EXPECT_EQ(f.argumentCount(), 1);
}

}  // namespace
}  // namespace dd::game
