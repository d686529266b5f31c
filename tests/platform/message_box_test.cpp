#include <gtest/gtest.h>

#include "platform/message_box.h"

TEST(MessageBox, RecordsTextAndDefaultCaption)
{
    MessageBoxHistoryClear();
    EXPECT_EQ(MessageBox(nullptr, "Disk full", nullptr, MB_OK), IDOK);
    EXPECT_EQ(MessageBox(nullptr, "Really?", "Confirm", MB_YESNO), IDYES);
    ASSERT_EQ(MessageBoxHistory().size(), 2u);
    EXPECT_EQ(MessageBoxHistory()[0].text, "Disk full");
    EXPECT_EQ(MessageBoxHistory()[0].caption, "Error");
    EXPECT_EQ(MessageBoxHistory()[1].caption, "Confirm");
}
