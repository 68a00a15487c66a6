/*
 * Checks that the Reiwa era option reads as on when the folder holds no setting, and that each
 * written value reads back.
 */
#include "core/settings/reiwa_option.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace ravelto {
namespace {

TEST(ReiwaOption, OnUnlessTheFileSaysOtherwise) {
    const std::filesystem::path dir = ".";
    EXPECT_TRUE(ReadReiwaOption(dir));
    WriteReiwaOption(dir, false);
    EXPECT_FALSE(ReadReiwaOption(dir));
    WriteReiwaOption(dir, true);
    EXPECT_TRUE(ReadReiwaOption(dir));
}

}  // namespace
}  // namespace ravelto
