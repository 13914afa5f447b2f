/*
 * Pins the exact text of AnywayQuestion: message, detail and question, parted by CR LF, with a
 * blank middle line when the detail is empty.
 */
#include "app/quick_text.h"

#include <gtest/gtest.h>

namespace zentrano {
namespace {

TEST(QuickText, AnywayQuestionHasThreeLines) {
  EXPECT_EQ(AnywayQuestion("Source and Target settings not saved", "", ExitAnywayQuestion),
            "Source and Target settings not saved\r\n\r\nExit Anyway?");
  EXPECT_EQ(AnywayQuestion("Pairings not saved.", "3 pairings", CloseAnywayQuestion),
            "Pairings not saved.\r\n3 pairings\r\nClose Anyway?");
}

}  // namespace
}  // namespace zentrano
