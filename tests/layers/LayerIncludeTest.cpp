// Layer boundaries: every #include of a component may reach only its own folder and the folders listed
// before it in the layer table; wxWidgets and GTK headers only in the user-interface folders.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>
#include <regex>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

// The layer table, lowest first: a folder may use its own code and every folder of a lower rank.
const std::map<std::string, int>& LayerRanks() {
  static const std::map<std::string, int> ranks = {
      {"platform/xml", 0}, {"platform/image", 0}, {"platform/settings", 0},
      {"platform/log", 0}, {"platform/crash", 0}, {"platform/office", 0},
      {"services", 1},     {"richtext", 2},       {"questions", 3},
      {"quizdoc", 4},      {"resources", 5},      {"platform/wx", 6},
      {"shell", 7},        {"editview", 8},       {"app", 9},
  };
  return ranks;
}

// The component a path inside the source tree belongs to ("" for none).
std::string ComponentOf(const std::string& csRelative) {
  std::string best;
  for (const auto& [folder, rank] : LayerRanks()) {
    if (csRelative.rfind(folder + "/", 0) == 0 && folder.size() > best.size()) best = folder;
  }
  return best;
}

bool IsUiFolder(const std::string& csComponent) { return LayerRanks().at(csComponent) >= 6; }

struct Violation {
  std::string csFile;
  int iLine;
  std::string csInclude;
};

// Reads every source file of every component under the root and lists the includes that break the table.
std::vector<Violation> FindViolations(const fs::path& root) {
  static const std::regex kQuoted(R"(^\s*#\s*include\s*"([^"]+)\")");
  static const std::regex kAngled(R"(^\s*#\s*include\s*<(wx|gtk|gdk|webkit2|glib-object)/)");
  std::vector<Violation> violations;
  for (const auto& [folder, rank] : LayerRanks()) {
    fs::path dir = root / folder;
    if (!fs::is_directory(dir)) continue;
    for (const auto& entry : fs::directory_iterator(dir)) {
      std::string ext = entry.path().extension().string();
      if (!entry.is_regular_file() || (ext != ".cpp" && ext != ".h" && ext != ".def")) continue;
      std::ifstream in(entry.path());
      std::string line;
      int iLine = 0;
      std::string csFile = fs::relative(entry.path(), root).string();
      while (std::getline(in, line)) {
        ++iLine;
        std::smatch m;
        if (std::regex_search(line, m, kQuoted)) {
          std::string target = m[1].str();
          std::string targetComponent = ComponentOf(target);
          bool bAllowed = target.find('/') == std::string::npos ||  // a file beside this one
                          targetComponent == folder ||
                          (!targetComponent.empty() && LayerRanks().at(targetComponent) < rank &&
                           !(rank <= 5 && targetComponent == "platform/wx"));
          if (!bAllowed) violations.push_back({csFile, iLine, target});
        } else if (std::regex_search(line, m, kAngled) && !IsUiFolder(folder)) {
          violations.push_back({csFile, iLine, "<" + m[1].str() + "/...>"});
        }
      }
    }
  }
  std::sort(violations.begin(), violations.end(), [](const Violation& a, const Violation& b) {
    return a.csFile != b.csFile ? a.csFile < b.csFile : a.iLine < b.iLine;
  });
  return violations;
}

std::string Describe(const std::vector<Violation>& violations) {
  std::string text;
  for (const auto& v : violations) text += v.csFile + ":" + std::to_string(v.iLine) + " includes " + v.csInclude + "\n";
  return text;
}

TEST(LayerIncludeTest, EveryComponentIncludesOnlyItsOwnAndLowerLayers) {
  fs::path root = fs::path(MARNIK_TEST_DATA).parent_path().parent_path();
  ASSERT_TRUE(fs::is_directory(root / "services"));
  std::vector<Violation> violations = FindViolations(root);
  EXPECT_TRUE(violations.empty()) << Describe(violations);
}

// The checker itself: a small tree with one allowed and three forbidden includes.
TEST(LayerIncludeTest, AWrongIncludeIsFound) {
  fs::path root = fs::temp_directory_path() / ("layer-fixture-" + std::to_string(::getpid()));
  fs::remove_all(root);
  fs::create_directories(root / "services");
  fs::create_directories(root / "richtext");
  std::ofstream(root / "services" / "Up.cpp") << "#include \"services/Up.h\"\n#include \"richtext/RtfModel.h\"\n";
  std::ofstream(root / "richtext" / "Ok.cpp") << "#include \"services/Trace.h\"\n#include <wx/window.h>\n"
                                              << "#include \"tests/support/TestEnv.h\"\n";
  std::vector<Violation> violations = FindViolations(root);
  fs::remove_all(root);
  ASSERT_EQ(violations.size(), 3u) << Describe(violations);
  EXPECT_EQ(violations[0].csInclude, "<wx/...>");
  EXPECT_EQ(violations[1].csInclude, "tests/support/TestEnv.h");
  EXPECT_EQ(violations[2].csInclude, "richtext/RtfModel.h");
}

}  // namespace
