/*
 * Checks how SystemInfo turns locale names, environment variables and forced language codes into a
 * SystemLanguage. The fixture unsets the locale variables and drops any override before a test, so
 * a test sees just what it sets itself, and it restores the variables afterwards. The name mapping
 * is tested through fromLocale, while the other tests change process-wide state and read the
 * result back through language(). An override beats the environment, so a test that reads the
 * environment needs the override cleared first.
 */
#include "platform/SystemInfo.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>
#include <string>
#include <vector>

#include "platform/Log.h"
#include "support/EngineStateGuard.h"

namespace {

using eng::Log;
using eng::SystemInfo;

// SetUp and TearDown both index this array, so saved_[i] must belong to kVars[i]. A variable added
// here is saved, unset and restored without further changes.
const char* const kVars[] = {"LC_ALL", "LC_MESSAGES", "LANG", "LANGUAGE"};

// Starts every test with none of the locale variables set and puts them back afterwards.
class SystemInfoTest : public ::testing::Test {
protected:
    void SetUp() override {
        state_.emplace();
        for (const char* v : kVars) {
            const char* old = std::getenv(v);
            // The value is copied because the pointer from getenv may not outlive the unsetenv
            // below. nullopt records a variable that was unset, which TearDown must tell apart
            // from one set to an empty string.
            saved_.push_back(old ? std::optional<std::string>(old) : std::nullopt);
            ::unsetenv(v);
        }
        SystemInfo::clearOverride();
    }
    // Runs up to saved_.size() rather than the length of kVars, so a SetUp that stopped halfway
    // restores just what it had saved.
    void TearDown() override {
        for (size_t i = 0; i < saved_.size(); ++i) {
            if (saved_[i]) ::setenv(kVars[i], saved_[i]->c_str(), 1);
            else ::unsetenv(kVars[i]);
        }
        state_.reset();
    }
    std::optional<testsupport::EngineStateGuard> state_;
    std::vector<std::optional<std::string>> saved_;
};

TEST_F(SystemInfoTest, LocaleNamesMapToLanguages) {
    // Case and the choice of '-' or '_' don't matter, but the language part must match whole:
    // "kor" gives Other, not Korean.
    const std::pair<const char*, eng::SystemLanguage> cases[] = {
        {"ko_KR.UTF-8", eng::SystemLanguage::Korean},
        {"ko", eng::SystemLanguage::Korean},
        {"ja", eng::SystemLanguage::Japanese},
        {"ja_JP.eucJP", eng::SystemLanguage::Japanese},
        {"zh_CN.UTF-8", eng::SystemLanguage::ChineseSimplified},
        {"zh_SG", eng::SystemLanguage::ChineseSimplified},
        {"zh_Hans", eng::SystemLanguage::ChineseSimplified},
        {"zh-Hans-HK", eng::SystemLanguage::ChineseSimplified},  // the script outranks the region
        {"zh_TW", eng::SystemLanguage::ChineseTraditional},
        {"zh_HK.Big5", eng::SystemLanguage::ChineseTraditional},
        {"zh_MO", eng::SystemLanguage::ChineseTraditional},
        {"zh_Hant", eng::SystemLanguage::ChineseTraditional},
        {"zh_TW@radical", eng::SystemLanguage::ChineseTraditional},
        {"zh", eng::SystemLanguage::Chinese},
        {"zh.UTF-8", eng::SystemLanguage::Chinese},
        {"en_US.UTF-8", eng::SystemLanguage::English},
        {"EN-gb", eng::SystemLanguage::English},
        {"C", eng::SystemLanguage::English},
        {"C.UTF-8", eng::SystemLanguage::English},
        {"POSIX", eng::SystemLanguage::English},
        {"", eng::SystemLanguage::English},
        {"fr_FR.UTF-8", eng::SystemLanguage::Other},
        {"de", eng::SystemLanguage::Other},
        {"kor", eng::SystemLanguage::Other},
        {"sr_RS@latin", eng::SystemLanguage::Other},
    };
    for (auto [locale, lang] : cases)
        EXPECT_EQ(SystemInfo::fromLocale(locale), lang)
            << '"' << locale << "\" gave " << SystemInfo::name(SystemInfo::fromLocale(locale));
}

TEST_F(SystemInfoTest, EnvironmentIsReadInPrecedenceOrder) {
    EXPECT_EQ(SystemInfo::language(), eng::SystemLanguage::English);  // nothing set

    ::setenv("LANGUAGE", "ko:en", 1);
    // LANGUAGE holds a colon-separated list, and its first entry decides.
    EXPECT_EQ(SystemInfo::language(), eng::SystemLanguage::Korean);
    ::setenv("LANG", "C", 1);  // LANG comes before LANGUAGE
    EXPECT_EQ(SystemInfo::language(), eng::SystemLanguage::English);
    ::setenv("LANG", "ko_KR.UTF-8", 1);
    ::setenv("LC_MESSAGES", "ja_JP.UTF-8", 1);
    EXPECT_EQ(SystemInfo::language(), eng::SystemLanguage::Japanese);
    ::setenv("LC_ALL", "zh_TW.UTF-8", 1);
    EXPECT_EQ(SystemInfo::language(), eng::SystemLanguage::ChineseTraditional);
    ::setenv("LC_ALL", "", 1);  // set but empty counts as unset
    // LC_MESSAGES is still ja_JP.UTF-8 from above, so the search moves on to it. Mapping the empty
    // string itself would give English, as in the table of the first test.
    EXPECT_EQ(SystemInfo::language(), eng::SystemLanguage::Japanese);
}

TEST_F(SystemInfoTest, OverrideAcceptsGameAndLocaleCodes) {
    const std::pair<const char*, eng::SystemLanguage> cases[] = {
        {"KO", eng::SystemLanguage::Korean},
        {"EN", eng::SystemLanguage::English},
        {"JP", eng::SystemLanguage::Japanese},
        {"CH1", eng::SystemLanguage::ChineseSimplified},
        {"CH2", eng::SystemLanguage::ChineseTraditional},
        {"ch2", eng::SystemLanguage::ChineseTraditional},
        {"ko", eng::SystemLanguage::Korean},
        {"en-US", eng::SystemLanguage::English},
        {"ja", eng::SystemLanguage::Japanese},
        {"zh-TW", eng::SystemLanguage::ChineseTraditional},
        {"zh_Hans", eng::SystemLanguage::ChineseSimplified},
        {"zh", eng::SystemLanguage::Chinese},
    };
    for (auto [code, lang] : cases) {
        SystemInfo::overrideLanguage(code);
        EXPECT_EQ(SystemInfo::language(), lang) << code;
    }
    // Accepted codes must not log. This has to be checked before the next loop, whose codes do.
    EXPECT_EQ(Log::lines().size(), 0u);

    // A refused code still takes effect as Other instead of leaving the previous override or the
    // environment in charge. The log is cleared each round so that the line found belongs to this
    // code.
    for (const char* code : {"fr", "", "12", "CH3"}) {
        Log::clear();
        SystemInfo::overrideLanguage(code);
        EXPECT_EQ(SystemInfo::language(), eng::SystemLanguage::Other) << code;
        EXPECT_TRUE(Log::contains(std::string("language \"") + code + "\"")) << code;
    }
}

TEST_F(SystemInfoTest, OverrideWinsOverTheEnvironmentUntilCleared) {
    ::setenv("LANG", "ko_KR.UTF-8", 1);
    SystemInfo::overrideLanguage("EN");
    EXPECT_EQ(SystemInfo::languageOverride(), eng::SystemLanguage::English);
    EXPECT_EQ(SystemInfo::language(), eng::SystemLanguage::English);
    SystemInfo::clearOverride();
    // nullopt means no override at all, which differs from an override that came out as Other.
    EXPECT_EQ(SystemInfo::languageOverride(), std::nullopt);
    EXPECT_EQ(SystemInfo::language(), eng::SystemLanguage::Korean);
}

}  // namespace
