#pragma once

#include <optional>
#include <string>

#include "shop/ShopContent.h"

// Reads and checks the shop's characters and roads (shop.json). Never throws: a failure
// comes back as a message naming the file and the field path.
class ShopLoader {
  public:
    static constexpr const char* kShopFile = "shop.json";
    static constexpr int kMaxCost = 1000000;

    struct Result {
        std::optional<ShopContent> content;
        std::string error;

        bool ok() const { return content.has_value(); }
    };

    static Result load(const std::string& contentDir, const std::string& file = kShopFile);
};
