// The picked window's frame as it travels to a running copy among the options.
#include "shell/picked_frame.h"

#include <gtest/gtest.h>

namespace {

TEST(PickedFrame, TravelsAsAWordAndIsTakenOutOfTheOptions) {
    const host::Rect frame{-40, 12, 300, 768};
    std::vector<std::string> words = {"/PNG", FrameWord(frame), "/NOBMP"};
    EXPECT_EQ(words[1], "--frame=-40,12,300,768");
    std::optional<host::Rect> read;
    std::string why;
    ASSERT_TRUE(TakeFrameWord(&words, &read, &why)) << why;
    EXPECT_EQ(words, (std::vector<std::string>{"/PNG", "/NOBMP"}));
    ASSERT_TRUE(read);
    EXPECT_EQ(read->left, -40);
    EXPECT_EQ(read->bottom, 12);
    EXPECT_EQ(read->right, 300);
    EXPECT_EQ(read->top, 768);

    std::vector<std::string> none = {"/PNG"};
    std::optional<host::Rect> unset;
    EXPECT_TRUE(TakeFrameWord(&none, &unset, &why));
    EXPECT_FALSE(unset);
    EXPECT_EQ(none.size(), 1u);
}

TEST(PickedFrame, AMalformedFrameIsRefused) {
    for (const char* word : {"--frame=", "--frame=1,2,3", "--frame=1,2,3,4,5", "--frame=a,2,3,4",
                             "--frame=1,2,3,4x", "--frame=1,,3,4"}) {
        std::vector<std::string> words = {word};
        std::optional<host::Rect> frame;
        std::string why;
        EXPECT_FALSE(TakeFrameWord(&words, &frame, &why)) << word;
        EXPECT_NE(why.find(word), std::string::npos) << why;
    }
}

} // namespace
