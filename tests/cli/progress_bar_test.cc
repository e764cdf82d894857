/*
 * Checks that the progress line stays shorter than the terminal at widths from 1 to 200 columns
 * and that, as room shrinks, the bar narrows first, then the time left, the elapsed time, the bar
 * and the count go.
 */
#include "cli/progress_bar.h"

#include <gtest/gtest.h>

namespace tamo::cli {
namespace {

TEST(ProgressLineTest, FitsEveryWidthAndKeepsWhatMattersLongest) {
  for (int columns = 1; columns <= 200; ++columns) {
    for (int percent : {0, 7, 50, 100}) {
      std::string line =
          FormatProgressLine("Building", percent, percent * 48 / 100, 48, 12.0, columns);
      // Strictly less keeps the last column free; with one column the line has to be empty.
      EXPECT_LT(line.size(), static_cast<size_t>(columns)) << columns << " " << line;
      EXPECT_EQ(line.find('\n'), std::string::npos);
    }
  }
  struct Case {
    int columns;
    const char* line;
  };
  // At 50% after 12 seconds, 12 more are expected. With 12 columns "Building 50%" would fill the
  // width, so it is cut to 11 characters.
  const Case cases[] = {
      {200, "Building [###############---------------] 50%  24/48  0:12 ~0:12 left"},
      {60, "Building [##########----------] 50%  24/48  0:12 ~0:12 left"},
      {50, "Building [#####-----] 50%  24/48  0:12 ~0:12 left"},
      {45, "Building [########--------] 50%  24/48  0:12"},
      {38, "Building [#######--------] 50%  24/48"},
      {20, "Building 50%  24/48"},
      {12, "Building 50"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(FormatProgressLine("Building", 50, 24, 48, 12.0, c.columns), c.line) << c.columns;
  }
}

}  // namespace
}  // namespace tamo::cli
