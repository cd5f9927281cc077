#include "core/env.h"

#include <gtest/gtest.h>

#include <condition_variable>
#include <cstdlib>
#include <mutex>
#include <thread>

// An override stands in front of the environment for the program's readers, a null one
// reads as unset, and clearing it gives the environment's value back.
TEST(Env, OverridesStandInFrontOfTheEnvironment)
{
    const char* path = std::getenv("PATH");
    ASSERT_NE(path, nullptr);
    EXPECT_EQ(env_read("PATH"), std::optional<std::string>(path));
    env_override_set("PATH", "/override");
    EXPECT_EQ(env_read("PATH"), std::optional<std::string>("/override"));
    std::optional<std::string> kept;
    EXPECT_TRUE(env_override_get("PATH", &kept));
    EXPECT_EQ(kept, std::optional<std::string>("/override"));
    env_override_set("PATH", nullptr);
    EXPECT_EQ(env_read("PATH"), std::nullopt);
    EXPECT_EQ(env_read_or("PATH", "fallback"), "fallback");
    env_override_set("PATH", "");
    EXPECT_EQ(env_read("PATH"), std::optional<std::string>(""));
    EXPECT_EQ(env_read_or("PATH", "fallback"), "fallback");  // empty counts as unset here
    env_override_clear("PATH");
    EXPECT_FALSE(env_override_get("PATH", &kept));
    EXPECT_EQ(env_read("PATH"), std::optional<std::string>(path));
    EXPECT_STREQ(std::getenv("PATH"), path);  // the environment itself was never written
}

// The one writer refuses while a second thread runs: that thread could be in a getenv.
TEST(Env, TheStartWriterRefusesOnceASecondThreadRuns)
{
    std::mutex lock;
    std::condition_variable wake;
    bool done = false;
    std::thread other([&] {
        std::unique_lock<std::mutex> hold(lock);
        wake.wait(hold, [&] { return done; });
    });
    EXPECT_FALSE(env_start_set("ORMIX_ENV_TEST", "1"));
    EXPECT_EQ(std::getenv("ORMIX_ENV_TEST"), nullptr);
    {
        const std::lock_guard<std::mutex> hold(lock);
        done = true;
    }
    wake.notify_all();
    other.join();
}
