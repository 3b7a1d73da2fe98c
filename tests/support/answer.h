#pragma once
// Where the answer to one asynchronous question lands, for tests of what is asked once.

#include <gtest/gtest.h>

#include <functional>
#include <optional>

namespace testing_support {

struct Answer {
    std::optional<bool> value;
    std::function<void(bool)> callback()
    {
        return [this](bool given) {
            EXPECT_FALSE(value.has_value()) << "answered twice";
            value = given;
        };
    }
};

}  // namespace testing_support
