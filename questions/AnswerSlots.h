// The answer texts of a question type, numbered 1 to N as in the answer accessors (GetAnswer1 ...
// GetAnswer5).
#pragma once

#include <array>
#include <cstddef>
#include <string>
#include <utility>
#include <vector>

namespace qcommon {

// A fixed number of answer texts, numbered 1 to N. An empty text is an empty slot. Numbers
// outside 1 to N read as empty and are ignored when set.
template <std::size_t N>
class CAnswerSlots {
 public:
  static constexpr int kCount = static_cast<int>(N);

  CAnswerSlots() = default;

  // True when k is a slot number, 1 to N.
  static bool IsSlot(int k) { return k >= 1 && k <= kCount; }

  // The text of slot k; "" for an empty slot or a number outside 1 to N.
  const std::string& Get(int k) const {
    static const std::string kEmpty;
    return IsSlot(k) ? m_Texts[static_cast<std::size_t>(k - 1)] : kEmpty;
  }
  // Sets the text of slot k; a number outside 1 to N is ignored.
  void Set(int k, std::string text) {
    if (IsSlot(k)) m_Texts[static_cast<std::size_t>(k - 1)] = std::move(text);
  }
  // True when slot k holds a text.
  bool IsFilled(int k) const { return !Get(k).empty(); }
  // The number of slots that hold a text.
  int CountFilled() const {
    int n = 0;
    for (const std::string& t : m_Texts) n += t.empty() ? 0 : 1;
    return n;
  }
  // True when no slot holds a text.
  bool AllEmpty() const { return CountFilled() == 0; }
  // The filled texts in slot order (the answers moved to the front).
  std::vector<std::string> Filled() const {
    std::vector<std::string> out;
    for (const std::string& t : m_Texts)
      if (!t.empty()) out.push_back(t);
    return out;
  }
  // All N texts in slot order, empty ones included.
  const std::array<std::string, N>& Texts() const { return m_Texts; }
  // Empties every slot.
  void Clear() { m_Texts = {}; }

  bool operator==(const CAnswerSlots&) const = default;

 private:
  std::array<std::string, N> m_Texts{};
};

}  // namespace qcommon
