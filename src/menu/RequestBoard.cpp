/*
 * Keeps the last values given to a card and writes them, each behind a label in the current
 * language, into six text lines, so the result is the same whether the fill or the start comes
 * first.
 */
#include "menu/RequestBoard.h"

#include "platform/device/Language.h"
#include "platform/ui/Graphic.h"

namespace ds {
namespace {
const std::array<std::string, 6> kKorean = {"회사 : ", "미션 : ", "난이도 : ", "창고면적 : ", "출현좀비수 : ", "보상 : "};
const std::array<std::string, 6> kEnglish = {"Co. : ", "Mission : ", "Difficulty : ", "Size : ", "Zombies : ", "Reward : "};

// A line whose Text is not there is skipped. The font is changed for Korean alone; otherwise the
// Text keeps the one it has.
void Put(const Weak<Text>& text, const std::string& value) {
  if (Text* t = text.Get()) {
    t->text = value;
    if (Language::korState()) t->font = FontFace::Hangul;
  }
}
}  // namespace

void RequestBoard::Lang() { korTexts = Language::korState() ? kKorean : kEnglish; }

void RequestBoard::OnStart() {
  Lang();
  Render();
}

void RequestBoard::BoardGenerate(const std::string& strCompany, const std::string& strMission,
                                 const std::string& strDifficulty, const std::string& strSize, int intNumbers,
                                 int intReward) {
  last_ = {strCompany, strMission, strDifficulty, strSize, intNumbers, intReward, true};
  // A fill that comes before OnStart finds no labels yet and picks them here, so the values are
  // not shown bare.
  if (korTexts[0].empty()) Lang();
  Render();
}

void RequestBoard::Render() {
  if (!last_.set) return;
  Put(company, korTexts[0] + last_.company);
  Put(mission, korTexts[1] + last_.mission);
  Put(difficulty, korTexts[2] + last_.difficulty);
  Put(size, korTexts[3] + last_.size + " M");
  Put(numbers, korTexts[4] + std::to_string(last_.numbers));
  Put(reward, korTexts[5] + std::to_string(last_.reward));
}

}  // namespace ds
