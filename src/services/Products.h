#pragma once
// The gold products, in one table: the purchase controller registers and credits them, the gold
// window shows them (package n is row n), the local store lists them with these titles and prices.
// The gold a product credits is its identifier's number plus the bonus of its row, so the shown
// amount and the credited amount are the same computation.
#include <string>
#include <vector>

namespace ds {

struct GoldProduct {
  std::string id;         // "<name>_<number>": the number is the base amount
  std::string priceText;  // what the store charges, as it shows it
  int gold = 0;           // what a purchase credits (GoldForProduct of the id)
};

// Bonus gold by a product's row in the list (rows past the sixth have none to give).
inline constexpr int kProductBonus[6] = {2, 15, 40, 120, 30, 70};
// What an identifier the list does not hold credits.
inline constexpr int kUnknownProductGold = 14;

// The gold window's packages, cheapest first.
const std::vector<GoldProduct>& GoldProducts();
std::vector<std::string> GoldProductIds();

// The gold `productId` credits against the list `products`: the integer after its first "_"
// plus the bonus of its row; kUnknownProductGold when the first six rows do not hold it.
int GoldForProduct(const std::vector<std::string>& products, const std::string& productId);

}  // namespace ds
