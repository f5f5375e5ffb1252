// tests/support/scoped_env.h
// Sets or clears environment variables for the length of a scope and puts
// back what was there, so that a test reads the same whichever shell runs it
// (the launcher, for one, sets the game's own variables).
#pragma once

#include <cstdlib>
#include <string>
#include <utility>
#include <vector>

namespace TestSupport {

class ScopedEnv {
public:
    ScopedEnv() = default;
    ~ScopedEnv() {
        // Latest first, so that a variable changed twice ends as it began.
        for (auto it = mSaved.rbegin(); it != mSaved.rend(); ++it) {
            if (it->present) ::setenv(it->name.c_str(), it->value.c_str(), 1);
            else ::unsetenv(it->name.c_str());
        }
    }
    ScopedEnv(const ScopedEnv&) = delete;
    ScopedEnv& operator=(const ScopedEnv&) = delete;

    ScopedEnv& set(const std::string& name, const std::string& value) {
        save(name);
        ::setenv(name.c_str(), value.c_str(), 1);
        return *this;
    }
    ScopedEnv& clear(const std::string& name) {
        save(name);
        ::unsetenv(name.c_str());
        return *this;
    }

private:
    struct Saved {
        std::string name;
        bool present;
        std::string value;
    };
    void save(const std::string& name) {
        const char* value = std::getenv(name.c_str());
        mSaved.push_back({name, value != nullptr, value ? value : ""});
    }
    std::vector<Saved> mSaved;
};

}  // namespace TestSupport
