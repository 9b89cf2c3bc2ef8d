#include "platform/SystemInfo.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>
#include <string>
#include <vector>

#include "platform/Log.h"

namespace {

using eng::Log;
using eng::SystemInfo;
using L = eng::SystemLanguage;

const char* const kVars[] = {"LC_ALL", "LC_MESSAGES", "LANG", "LANGUAGE"};

// Starts every test with none of the locale variables set and puts them back afterwards.
class SystemInfoTest : public ::testing::Test {
protected:
    void SetUp() override {
        for (const char* v : kVars) {
            const char* old = std::getenv(v);
            saved_.push_back(old ? std::optional<std::string>(old) : std::nullopt);
            ::unsetenv(v);
        }
        SystemInfo::clearOverride();
        Log::clear();
        Log::setEcho(false);
    }
    void TearDown() override {
        for (size_t i = 0; i < saved_.size(); ++i) {
            if (saved_[i]) ::setenv(kVars[i], saved_[i]->c_str(), 1);
            else ::unsetenv(kVars[i]);
        }
        SystemInfo::clearOverride();
        Log::setEcho(true);
        Log::clear();
    }
    std::vector<std::optional<std::string>> saved_;
};

TEST_F(SystemInfoTest, LocaleNamesMapToLanguages) {
    const std::pair<const char*, L> cases[] = {
        {"ko_KR.UTF-8", L::Korean},
        {"ko", L::Korean},
        {"ja", L::Japanese},
        {"ja_JP.eucJP", L::Japanese},
        {"zh_CN.UTF-8", L::ChineseSimplified},
        {"zh_SG", L::ChineseSimplified},
        {"zh_Hans", L::ChineseSimplified},
        {"zh-Hans-HK", L::ChineseSimplified},  // the script outranks the region
        {"zh_TW", L::ChineseTraditional},
        {"zh_HK.Big5", L::ChineseTraditional},
        {"zh_MO", L::ChineseTraditional},
        {"zh_Hant", L::ChineseTraditional},
        {"zh_TW@radical", L::ChineseTraditional},
        {"zh", L::Chinese},
        {"zh.UTF-8", L::Chinese},
        {"en_US.UTF-8", L::English},
        {"EN-gb", L::English},
        {"C", L::English},
        {"C.UTF-8", L::English},
        {"POSIX", L::English},
        {"", L::English},
        {"fr_FR.UTF-8", L::Other},
        {"de", L::Other},
        {"kor", L::Other},
        {"sr_RS@latin", L::Other},
    };
    for (auto [locale, lang] : cases)
        EXPECT_EQ(SystemInfo::fromLocale(locale), lang)
            << '"' << locale << "\" gave " << SystemInfo::name(SystemInfo::fromLocale(locale));
}

TEST_F(SystemInfoTest, EnvironmentIsReadInPrecedenceOrder) {
    EXPECT_EQ(SystemInfo::language(), L::English);  // nothing set

    ::setenv("LANGUAGE", "ko:en", 1);
    EXPECT_EQ(SystemInfo::language(), L::Korean);
    ::setenv("LANG", "C", 1);  // LANG comes before LANGUAGE
    EXPECT_EQ(SystemInfo::language(), L::English);
    ::setenv("LANG", "ko_KR.UTF-8", 1);
    ::setenv("LC_MESSAGES", "ja_JP.UTF-8", 1);
    EXPECT_EQ(SystemInfo::language(), L::Japanese);
    ::setenv("LC_ALL", "zh_TW.UTF-8", 1);
    EXPECT_EQ(SystemInfo::language(), L::ChineseTraditional);
    ::setenv("LC_ALL", "", 1);  // set but empty counts as unset
    EXPECT_EQ(SystemInfo::language(), L::Japanese);
}

TEST_F(SystemInfoTest, OverrideAcceptsGameAndLocaleCodes) {
    const std::pair<const char*, L> cases[] = {
        {"KO", L::Korean},
        {"EN", L::English},
        {"JP", L::Japanese},
        {"CH1", L::ChineseSimplified},
        {"CH2", L::ChineseTraditional},
        {"ch2", L::ChineseTraditional},
        {"ko", L::Korean},
        {"en-US", L::English},
        {"ja", L::Japanese},
        {"zh-TW", L::ChineseTraditional},
        {"zh_Hans", L::ChineseSimplified},
        {"zh", L::Chinese},
    };
    for (auto [code, lang] : cases) {
        SystemInfo::overrideLanguage(code);
        EXPECT_EQ(SystemInfo::language(), lang) << code;
    }
    EXPECT_EQ(Log::lines().size(), 0u);

    for (const char* code : {"fr", "", "12", "CH3"}) {
        Log::clear();
        SystemInfo::overrideLanguage(code);
        EXPECT_EQ(SystemInfo::language(), L::Other) << code;
        EXPECT_TRUE(Log::contains(std::string("language \"") + code + "\"")) << code;
    }
}

TEST_F(SystemInfoTest, OverrideWinsOverTheEnvironmentUntilCleared) {
    ::setenv("LANG", "ko_KR.UTF-8", 1);
    SystemInfo::overrideLanguage("EN");
    EXPECT_EQ(SystemInfo::languageOverride(), L::English);
    EXPECT_EQ(SystemInfo::language(), L::English);
    SystemInfo::clearOverride();
    EXPECT_EQ(SystemInfo::languageOverride(), std::nullopt);
    EXPECT_EQ(SystemInfo::language(), L::Korean);
}

}  // namespace
