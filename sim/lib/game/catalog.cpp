/*
 * Holds the game's constant tables and the lookups over them. Cars, cargo, mixtures and
 * collections are written out as data, while industry levels and experience thresholds are
 * computed on first use. The accessors hand out spans and pointers into these tables, which do not
 * change once built, so callers can keep them without copying. The searches are linear and answer
 * null or nullopt for an id that is not listed.
 */
#include "game/catalog.h"

#include <algorithm>
#include <array>

namespace sim {

namespace {

// clang-format off
const std::vector<CarKind> kCars = {
    {1, "蒸汽小火车", 60, 3, 4, 800, 0, 1, true, true},
    {2, "绿皮列车", 70, 4, 4, 2500, 5, 3, true, true},
    {3, "红色快车", 90, 4, 5, 6000, 10, 8, true, true},
    {4, "蓝箭", 110, 5, 5, 12000, 15, 12, true, true},
    {5, "新春专列", 100, 5, 5, 9000, 20, 10, true, true},
    {6, "和谐号", 140, 6, 5, 30000, 20, 20, true, true},
    {7, "熊猫专列", 120, 6, 6, 45000, 25, 25, true, true},
    {8, "新时速", 180, 7, 5, 80000, 30, 30, true, true},
    {9, "磁悬浮", 240, 8, 5, 150000, 40, 40, true, true},
    {10, "货运列车", 50, 8, 3, 0, 0, 1, true, true},
    {11, "金色特快", 200, 8, 5, 0, 50, 50, false, true},
    {12, "夜行列车", 130, 6, 4, 20000, 15, 15, true, false},
};

// Builds one row per level, in the order of the kinds below. A row's id is the kind plus the
// level, so level 2 of kind 100 is 102; a kind with 100 levels would run into the ids of the next.
std::vector<IndustryLevel> make_industries() {
  struct Kind {
    int kind;
    std::string_view name;
    int levels;
    std::vector<int> cargo;
  };
  const std::vector<Kind> kinds = {
      {100, "面包房", 4, {3, 4, 1}},
      {200, "小屋", 4, {30, 31, 2}},
      {300, "公寓", 4, {27, 28, 7}},
      {400, "花园洋房", 4, {5, 6, 8}},
      {500, "商场", 4, {37, 35, 9, 81}},
      {600, "动物园", 4, {89, 91, 90, 86}},
      {700, "茶馆", 4, {24, 36, 84, 43}},
      {800, "电影院", 4, {97, 96, 94, 95, 93, 103, 104}},
      {900, "车站", 1, {}},
  };
  std::vector<IndustryLevel> table;
  for (const auto& kind : kinds) {
    for (int level = 1; level <= kind.levels; ++level) {
      // Level 1 of a four-level kind gets capacity 7, cost 500, 40 points to the next level and 3
      // minutes per passenger. Level 4 gets capacity 16, cost 24000, 0 points and 1 minute;
      // without std::max its minutes would be 0.
      IndustryLevel row{kind.kind + level, kind.kind, kind.name, level, 4 + 3 * level,
                        level == 1 ? 500 : 1500 * level * level, level < kind.levels ? 40 * level : 0,
                        std::max(1, 4 - level), kind.cargo};
      table.push_back(row);
    }
  }
  return table;
}

const std::vector<CargoKind> kCargo = {
    {1, "上班族", 1}, {2, "学生", 1}, {7, "游客", 2}, {8, "老师", 2}, {9, "医生", 3},
    {3, "经济型乘客", 1}, {4, "经济型乘客", 1}, {30, "标准型乘客", 2}, {31, "标准型乘客", 2},
    {27, "豪华型乘客", 3}, {28, "豪华型乘客", 3}, {5, "上流社会", 4}, {6, "上流社会", 4},
    {80, "劳动模范", 3}, {81, "疯狂购物者", 3}, {37, "小丑", 4}, {35, "驯兽师", 5}, {83, "节日儿童", 5},
    {85, "熊猫", 2}, {87, "大象", 2}, {38, "海豚", 2}, {44, "企鹅", 2}, {89, "猴子", 3}, {91, "猪", 3},
    {88, "狗", 3}, {86, "鹦鹉", 5}, {90, "马", 5}, {24, "老年人", 2}, {36, "运动健将", 2},
    {84, "龙舟队长", 2}, {43, "提灯笼的小孩", 2}, {97, "拉面老板", 3}, {96, "店小二", 3}, {94, "采茶女", 3},
    {95, "春丽", 5}, {93, "上海滩女", 5}, {103, "小龙人", 3}, {104, "阿凡提", 3}, {105, "黑猫警长", 3},
    {108, "三毛", 3}, {102, "海尔兄弟", 4}, {107, "邋遢大王", 4}, {106, "葫芦娃", 4}, {109, "神笔马良", 6},
    {110, "孙悟空", 6},
};

const std::vector<MixtureKind> kMixtures = {
    {1, "面粉", 30, 40}, {2, "蛋黄", 20, 40}, {3, "莲蓉", 20, 40}, {4, "豆沙", 15, 40}, {5, "五仁", 15, 40},
};

// No cargo code stands in two entries, so the first match in collection_kind_of is the only one.
// Keep it that way when adding codes, or the later entry would not be found for the shared code.
const std::vector<CollectionKind> kCollections = {
    {1, 1, 1, 30, "经济型乘客", {3, 4}}, {1, 2, 1, 30, "标准型乘客", {30, 31}},
    {1, 3, 1, 30, "豪华型乘客", {27, 28}}, {1, 4, 1, 30, "上流社会", {5, 6}},
    {1, 5, 2, 10, "劳动模范", {80}}, {1, 6, 2, 10, "疯狂购物者", {81}}, {1, 7, 2, 10, "小丑", {37}},
    {1, 8, 3, 5, "驯兽师", {35}}, {1, 9, 3, 5, "节日儿童", {83}},
    {2, 11, 1, 30, "熊猫", {85}}, {2, 12, 1, 30, "大象", {87}}, {2, 13, 1, 30, "海豚", {38}},
    {2, 14, 1, 30, "企鹅", {44}}, {2, 15, 2, 10, "猴子", {89}}, {2, 16, 2, 10, "猪", {91}},
    {2, 17, 2, 10, "狗", {88}}, {2, 18, 3, 5, "鹦鹉", {86}}, {2, 19, 3, 5, "马", {90}},
    {3, 21, 1, 50, "老年人", {24}}, {3, 22, 1, 50, "运动健将", {36}}, {3, 23, 1, 50, "龙舟队长", {84}},
    {3, 24, 1, 50, "提灯笼的小孩", {43}}, {3, 25, 2, 20, "拉面老板", {97}}, {3, 26, 2, 20, "店小二", {96}},
    {3, 27, 2, 20, "采茶女", {94}}, {3, 28, 3, 10, "春丽", {95}}, {3, 29, 3, 10, "上海滩女", {93}},
    {4, 31, 1, 55, "小龙人", {103}}, {4, 32, 1, 55, "阿凡提", {104}}, {4, 33, 1, 55, "黑猫警长", {105}},
    {4, 34, 1, 55, "三毛", {108}}, {4, 35, 2, 25, "海尔兄弟", {102}}, {4, 36, 2, 25, "邋遢大王", {107}},
    {4, 37, 2, 25, "葫芦娃", {106}}, {4, 38, 3, 15, "神笔马良", {109}}, {4, 39, 3, 15, "孙悟空", {110}},
};
// clang-format on

std::vector<int64_t> make_thresholds() {
  // Level 61 sits just below the 21,000,000 the game treats as the top.
  std::vector<int64_t> thresholds;
  // Grows with the cube of the level: level 1 needs 0, level 2 needs 97, level 11 needs 97000 and
  // level 61 needs 20,952,000.
  for (int64_t level = 1; level <= 61; ++level) thresholds.push_back(97 * (level - 1) * (level - 1) * (level - 1));
  return thresholds;
}

const std::array<int, 11> kUniversal = {86, 89, 91, 88, 85, 87, 38, 44, 81, 80, 83};

}  // namespace

// kCars is filled during static initialization, so a global in another source file must not call
// this from its initializer: the order between files is not fixed.
std::span<const CarKind> car_kinds() { return kCars; }

std::span<const IndustryLevel> industry_levels() {
  // A local static is built on the first call, and just once even if several threads arrive
  // together.
  static const std::vector<IndustryLevel> table = make_industries();
  return table;
}

std::span<const CargoKind> cargo_kinds() { return kCargo; }
std::span<const MixtureKind> mixture_kinds() { return kMixtures; }
std::span<const CollectionKind> collection_kinds() { return kCollections; }

std::span<const int64_t> level_thresholds() {
  static const std::vector<int64_t> thresholds = make_thresholds();
  return thresholds;
}

std::string_view level_title(int level) {
  static const std::array<std::string_view, 6> titles = {"实习生", "列车员", "调度员", "副站长", "站长", "铁路局长"};
  // Each title covers eleven levels: 1 to 11 give index 0, 12 to 22 give 1, and 56 onward gives 5.
  // The clamp keeps levels below 1 or above 66 inside the array.
  return titles[std::clamp((level - 1) / 11, 0, 5)];
}

const CarKind* find_car(int id) {
  auto found = std::find_if(kCars.begin(), kCars.end(), [id](const CarKind& car) { return car.id == id; });
  return found == kCars.end() ? nullptr : &*found;
}

const CargoKind* find_cargo(int id) {
  auto found = std::find_if(kCargo.begin(), kCargo.end(), [id](const CargoKind& kind) { return kind.id == id; });
  return found == kCargo.end() ? nullptr : &*found;
}

// The index fits the span from industry_levels(). Adding 1 reaches the building's next level, but
// only while harvest_points_to_next is not 0; after that comes another kind or the end.
std::optional<std::size_t> industry_index(int id) {
  auto table = industry_levels();
  for (std::size_t i = 0; i < table.size(); ++i)
    if (table[i].id == id) return i;
  return std::nullopt;
}

// Returns null for cargo that no collection counts, such as code 1, so callers must check.
const CollectionKind* collection_kind_of(int cargo_code) {
  for (const auto& kind : kCollections)
    if (std::find(kind.codes.begin(), kind.codes.end(), cargo_code) != kind.codes.end()) return &kind;
  return nullptr;
}

std::span<const int> universal_cargo() { return kUniversal; }

}  // namespace sim
