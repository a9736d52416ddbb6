/*
 * Builds texts of about 2048 separated numbers and checks that SaaTonesValid accepts or refuses
 * each, varying the separators, the count and the last item.
 */
#include "sound/saa_tones.h"

#include <gtest/gtest.h>

namespace {

// The separator goes only between items, so Items(3) is "31,31,31" and a case such as Items(2047)
// + ",0" makes the appended item the 2048th.
std::string Items(int n, const std::string& sep = ",", const std::string& item = "31") {
  std::string s;
  for (int i = 0; i < n; ++i) {
    if (i) s += sep;
    s += item;
  }
  return s;
}

TEST(SaaTones, TheCheckFileNeeds2048NonZeroNumbers) {
  const struct {
    std::string text;
    bool valid;
  } cases[] = {
      {Items(2048), true},
      {Items(2048, "\r\n"), true},
      {Items(2048, "\n") + "\n", true},
      {Items(1024) + "\r\n" + Items(1024), true},
      {Items(2048, ", ", " 7.5"), true},
      {Items(2049), true},  // items past the 2048th are not read
      {Items(2047), false},
      {Items(2047) + ",0", false},
      {Items(2047) + ",x", false},
      {Items(2047) + ",nan", false},
      {Items(2047) + ",inf", false},
      {Items(1000) + ",,"  + Items(1048), false},
      {"", false},
  };
  // The message shows only 40 characters, as a full text runs to thousands (6143 for Items(2048)).
  for (const auto& c : cases) EXPECT_EQ(SaaTonesValid(c.text), c.valid) << c.text.substr(0, 40);
}

}  // namespace
