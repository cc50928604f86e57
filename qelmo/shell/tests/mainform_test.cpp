#include "qelmo/shell/mainform.h"

#include <gtest/gtest.h>

namespace {

TEST(MainForm, OpensAndCloses) {
    qelmo::TMainForm form;
    form.show();
    EXPECT_TRUE(form.isVisible());
    EXPECT_EQ(form.windowTitle(), "Qelmo - Zentrel for Windows");
    EXPECT_TRUE(form.close());
}

}  // namespace
