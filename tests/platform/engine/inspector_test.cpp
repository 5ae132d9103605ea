/*
 * Checks the inspection layer, in which a component's Inspect hook names its fields, computed
 * properties and operations, and different inspectors walk through that one hook. FindInspector
 * picks out one entry by name and ListInspector collects names. A found field comes back as a
 * Prop, a view that reads, writes and descends into elements or parts. The tests look entries up
 * on a Sample, act through the Prop and compare with the component's real fields, so the names
 * used must match those in Inspect.
 */
#include "platform/engine/Inspector.h"

#include <gtest/gtest.h>

#include <deque>
#include <map>
#include <memory>

#include "platform/engine/MonoBehaviour.h"
#include "support/RuntimeFixture.h"

namespace EngineTest {
namespace {

// The values have gaps, so a value cannot pass for a position: Blue is 7 but stands third.
enum class Shade { Red = 0, Green = 5, Blue = 7 };
std::span<const EnumName> EnumNames(Shade) {
    // Static, because the returned span does not own the names and is read after the call. The
    // parameter serves only to select the overload.
    static const EnumName names[] = {{0, "Red"}, {5, "Green"}, {7, "Blue"}};
    return names;
}

// A plain record, inspected through its hook.
struct Reward {
    std::string name = "coins";
    int amount = 10;
    Vector2Int at{1, 2};
};
void InspectFields(Reward& r, Inspector& in) {
    in.Field("name", r.name);
    in.Field("amount", r.amount);
    in.Field("at", r.at);
    // Captures the record by reference, so the result follows later writes to amount.
    in.Property("Twice", [&r] { return r.amount * 2; });
}

class Sample : public MonoBehaviour {
public:
    int count = 3;
    float rate = 0.5f;
    bool on = true;
    std::string title = "hi";
    Shade shade = Shade::Green;
    std::vector<Shade> order{Shade::Red};
    std::vector<int> levels{1, 2, 3};
    Array2D<int> cells{3, 2};
    Vector3 where{1.f, 2.f, 3.f};
    std::pair<int, int> cell{4, -1};
    Ref<GameObject> target;
    Vector2 aim{0.f, 0.f};
    std::vector<Reward> rewards{Reward{}, Reward{"gems", 3, {0, 0}}};
    // Keys 3 and 7 differ from the positions 0 and 1, so a test can tell which of the two an index
    // means.
    std::map<int, std::deque<int>> queues{{3, {30, 31}}, {7, {}}};
    std::shared_ptr<Reward> shared;
    int calls = 0, lastArg = 0;

    void Inspect(Inspector& in) override {
        in.Field("count", count);
        in.Field("rate", rate);
        in.Field("on", on);
        in.Field("title", title);
        in.Field("shade", shade);
        in.Field("order", order);
        in.Field("levels", levels);
        in.Field("cells", cells);
        in.Field("where", where);
        in.Field("cell", cell);
        in.Field("target", target);
        in.Field("aim", aim);
        in.Field("rewards", rewards);
        in.Field("queues", queues);
        in.Field("shared", shared);
        in.Property("Doubled", [this] { return count * 2; });
        in.Property("Corner", [this] { return std::pair<int, int>(count, -count); });
        // Returns the record by value, so a look-up holds a copy and not the element in the list.
        in.Property("Best", [this] { return rewards[0]; });
        in.Operation("Bump", [this] { ++calls; });
        in.Operation("Stars", [this](int n) { lastArg = n; });
    }
};

class InspectorTest : public RuntimeTest {
protected:
    void SetUp() override {
        RuntimeTest::SetUp();
        build = [this] { sample = GameObject::Create("Sample")->AddComponent<Sample>(); };
        Launch();
    }
    // Runs Inspect anew for each look-up. An unknown name fails the test but still returns an
    // empty Prop, so the test goes on.
    Prop Find(const char* name) {
        FindInspector find(name);
        sample->Inspect(find);
        EXPECT_TRUE(find.field) << name;
        return find.field.value_or(Prop{});
    }
    Sample* sample = nullptr;
};

TEST_F(InspectorTest, NumbersFlagsAndTextsReadAndWrite) {
    Prop count = Find("count");
    EXPECT_EQ(count.kind, PropKind::Number);
    EXPECT_TRUE(count.integer);
    count.setNumber(9);
    EXPECT_EQ(sample->count, 9);
    EXPECT_DOUBLE_EQ(Find("Doubled").getNumber(), 18);
    EXPECT_FALSE(Find("Doubled").writable);
    EXPECT_FALSE(Find("rate").integer);
    // Flags are written as numbers, with 0 for false.
    Find("on").setNumber(0);
    EXPECT_FALSE(sample->on);
    ASSERT_TRUE(Find("title").setText("there"));
    EXPECT_EQ(sample->title, "there");
}

TEST_F(InspectorTest, EnumsByNameOrValueAndListsFromItems) {
    Prop shade = Find("shade");
    EXPECT_EQ(shade.getText(), "Green");
    EXPECT_TRUE(shade.setText("Blue"));
    EXPECT_EQ(sample->shade, Shade::Blue);
    // Digits are taken as the enum's value, so "0" means Red.
    EXPECT_TRUE(shade.setText("0"));
    EXPECT_EQ(sample->shade, Shade::Red);
    EXPECT_FALSE(shade.setText("Purple"));
    // Names and values may be mixed in one list; "5" becomes Green.
    ASSERT_TRUE(Find("order").setItems({"Blue", "Green", "5"}));
    EXPECT_EQ(sample->order, (std::vector<Shade>{Shade::Blue, Shade::Green, Shade::Green}));
    EXPECT_FALSE(Find("order").setItems({"Blue", "Mauve"}));
    EXPECT_EQ(sample->order.size(), 3u);  // a bad item changes nothing
}

TEST_F(InspectorTest, ListsGridsVectorsPairsAndReferences) {
    Prop levels = Find("levels");
    EXPECT_EQ(levels.size(), 3u);
    EXPECT_DOUBLE_EQ(levels.element(2)->getNumber(), 3);
    EXPECT_FALSE(levels.element(3));
    // The grid is 3 wide and 2 high, so (2, 1) is its last cell and (3, 0), tried below, is
    // outside and gives nothing.
    sample->cells(2, 1) = 42;
    Prop cells = Find("cells");
    EXPECT_EQ(cells.dims(), (std::pair<int, int>{3, 2}));
    EXPECT_DOUBLE_EQ(cells.cell(2, 1)->getNumber(), 42);
    EXPECT_FALSE(cells.cell(3, 0));
    EXPECT_DOUBLE_EQ(Find("where").part("z")->getNumber(), 3);
    // The two halves of a pair go by the names x and y, as in a vector.
    EXPECT_DOUBLE_EQ(Find("cell").part("y")->getNumber(), -1);
    Prop target = Find("target");
    EXPECT_EQ(target.getObject(), nullptr);
    // Assigned after the look-up: the Prop reads the field when asked, so it sees the new target
    // without another Find.
    sample->target = sample->gameObject();
    EXPECT_EQ(target.getObject(), sample->gameObject());
}

TEST_F(InspectorTest, OperationsByNameWithAndWithoutArgument) {
    FindInspector bump("Bump", false, true);
    sample->Inspect(bump);
    ASSERT_TRUE(bump.operation);
    // Each operation takes an optional number; one without a parameter is run with nullopt.
    bump.operation(std::nullopt);
    EXPECT_EQ(sample->calls, 1);
    FindInspector stars("Stars", false, true);
    sample->Inspect(stars);
    stars.operation(4);
    EXPECT_EQ(sample->lastArg, 4);
    ListInspector list;
    sample->Inspect(list);
    // Operations are listed in the order in which Inspect registers them.
    EXPECT_EQ(list.operations, (std::vector<std::string>{"Bump", "Stars"}));
    EXPECT_EQ(sample->ClassName(), "Sample");
}

struct TextCase {
    const char* field;
    const char* text;
    bool accepted;
    std::function<bool(const Sample&)> holds;  // the field's value afterwards
};

class SetFromTextTest : public InspectorTest, public ::testing::WithParamInterface<TextCase> {};

TEST_P(SetFromTextTest, WritesWhatFitsAndLeavesTheFieldOtherwise) {
    // Each case gets its own Sample from SetUp, so a refused text can be checked against the
    // initial values.
    const TextCase& c = GetParam();
    EXPECT_EQ(SetFromText(Find(c.field), c.text), c.accepted) << c.field << " = " << c.text;
    EXPECT_TRUE(c.holds(*sample)) << c.field << " after " << c.text;
}

// Refused texts must leave the field whole: "1,x" starts with a readable number, yet the cell
// stays (4, -1). A pair or vector needs exactly as many numbers as it has parts, so "4" is too few
// for cell and "1,2,3" too many for aim. Computed properties, references and lists of records
// cannot be set from text. Cases are named by index, as free text such as "two words" is no valid
// test name.
INSTANTIATE_TEST_SUITE_P(
    Forms, SetFromTextTest,
    ::testing::Values(
        TextCase{"count", "7", true, [](const Sample& s) { return s.count == 7; }},
        TextCase{"count", "seven", false, [](const Sample& s) { return s.count == 3; }},
        TextCase{"rate", "0.25", true, [](const Sample& s) { return s.rate == 0.25f; }},
        TextCase{"on", "false", true, [](const Sample& s) { return !s.on; }},
        TextCase{"on", "0", true, [](const Sample& s) { return !s.on; }},
        TextCase{"title", "two words", true, [](const Sample& s) { return s.title == "two words"; }},
        TextCase{"shade", "Blue", true, [](const Sample& s) { return s.shade == Shade::Blue; }},
        TextCase{"shade", "7", true, [](const Sample& s) { return s.shade == Shade::Blue; }},
        TextCase{"shade", "Mauve", false, [](const Sample& s) { return s.shade == Shade::Green; }},
        TextCase{"cell", "4,5", true, [](const Sample& s) { return s.cell == std::pair<int, int>(4, 5); }},
        TextCase{"cell", " 6 , 8 ", true, [](const Sample& s) { return s.cell == std::pair<int, int>(6, 8); }},
        TextCase{"cell", "4", false, [](const Sample& s) { return s.cell == std::pair<int, int>(4, -1); }},
        TextCase{"cell", "1,x", false, [](const Sample& s) { return s.cell == std::pair<int, int>(4, -1); }},
        TextCase{"aim", "1,2,3", false, [](const Sample& s) { return s.aim.x == 0.f && s.aim.y == 0.f; }},
        TextCase{"where", "0.5,-1,9", true,
                 [](const Sample& s) { return s.where.x == 0.5f && s.where.y == -1.f && s.where.z == 9.f; }},
        TextCase{"levels", "4, 5", true,
                 [](const Sample& s) {
                     return s.levels == std::vector<int>{4, 5};
                 }},
        TextCase{"levels", "", true, [](const Sample& s) { return s.levels.empty(); }},
        TextCase{"levels", "4,,5", false,
                 [](const Sample& s) {
                     // The text splits into "4", "" and "5"; the empty item is no number, so the
                     // old list stays.
                     return s.levels == std::vector<int>{1, 2, 3};
                 }},
        TextCase{"order", "Blue,0", true,
                 [](const Sample& s) { return s.order == std::vector<Shade>{Shade::Blue, Shade::Red}; }},
        TextCase{"Doubled", "4", false, [](const Sample& s) { return s.count == 3; }},
        TextCase{"target", "1", false, [](const Sample& s) { return !s.target; }},
        TextCase{"rewards", "1", false, [](const Sample& s) { return s.rewards.size() == 2; }}),
    [](const auto& info) { return std::to_string(info.index); });

TEST_F(InspectorTest, ARecordShowsItsPartsThroughItsHook) {
    Prop rewards = Find("rewards");
    ASSERT_EQ(rewards.size(), 2u);
    std::optional<Prop> second = rewards.element(1);
    ASSERT_TRUE(second);
    EXPECT_EQ(second->kind, PropKind::Record);
    EXPECT_EQ(second->part("name")->getText(), "gems");
    EXPECT_FALSE(second->part("nothing"));
    // The write goes through list, element and part down to the record in the component, and Twice
    // then gives 24 from the new amount.
    ASSERT_TRUE(SetFromText(*second->part("amount"), "12"));
    EXPECT_EQ(sample->rewards[1].amount, 12);
    EXPECT_DOUBLE_EQ(second->part("Twice")->getNumber(), 24);
    ASSERT_TRUE(SetFromText(*second->part("at"), "3,4"));
    EXPECT_EQ(sample->rewards[1].at.y, 4);
}

TEST_F(InspectorTest, APropertyOfACompoundTypeReadsACopyTakenAtLookUp) {
    // Taken while count is 3, so the copy holds (3, -3). After count becomes 8 only a new look-up
    // gives -8.
    Prop corner = Find("Corner");
    EXPECT_EQ(corner.kind, PropKind::Vector);
    EXPECT_FALSE(corner.writable);
    std::optional<Prop> y = corner.part("y");
    ASSERT_TRUE(y);
    EXPECT_FALSE(y->writable);
    EXPECT_FALSE(SetFromText(*y, "1"));
    sample->count = 8;
    EXPECT_DOUBLE_EQ(y->getNumber(), -3) << "the parts agree with the value of the look-up";
    EXPECT_DOUBLE_EQ(Find("Corner").part("y")->getNumber(), -8);

    // A part keeps the copy alive after the property's own view is gone.
    std::optional<Prop> name;
    {
        // The block ends the life of this Prop before its part is used.
        Prop best = Find("Best");
        EXPECT_EQ(best.kind, PropKind::Record);
        name = best.part("name");
    }
    sample->rewards[0].name = "changed";
    ASSERT_TRUE(name);
    // The list now says "changed", but the part still reads the copy, which cannot be written
    // either.
    EXPECT_EQ(name->getText(), "coins");
    EXPECT_FALSE(SetFromText(*name, "x"));
}

TEST_F(InspectorTest, AMapIsIndexedByKeyAndASharedRecordShowsWhatItPointsTo) {
    Prop queues = Find("queues");
    EXPECT_EQ(queues.kind, PropKind::List);
    EXPECT_EQ(queues.size(), 2u);
    // On the map the index is a key, whereas on the queue found there it is a position: element(1)
    // of {30, 31} is 31.
    std::optional<Prop> three = queues.element(3);
    ASSERT_TRUE(three);
    EXPECT_EQ(three->size(), 2u);
    EXPECT_DOUBLE_EQ(three->element(1)->getNumber(), 31);
    EXPECT_EQ(queues.element(7)->size(), 0u);
    EXPECT_FALSE(queues.element(0)) << "no entry under that key";
    EXPECT_FALSE(SetFromText(queues, "1,2"));

    // Looked up while the pointer is empty and used again after it is set; the pointer is followed
    // at each access, so the same Prop then shows the chest.
    Prop shared = Find("shared");
    EXPECT_EQ(shared.kind, PropKind::Record);
    EXPECT_FALSE(shared.part("amount")) << "an empty pointer has no parts";
    sample->shared = std::make_shared<Reward>(Reward{"chest", 4, {2, 2}});
    EXPECT_DOUBLE_EQ(shared.part("amount")->getNumber(), 4);
    EXPECT_EQ(shared.part("name")->getText(), "chest");
}

TEST(SplitItemsTest, ItemsAreTrimmedAndEmptyOnesKept) {
    EXPECT_EQ(SplitItems("a, b ,c"), (std::vector<std::string>{"a", "b", "c"}));
    EXPECT_TRUE(SplitItems("").empty());
    EXPECT_TRUE(SplitItems("  ").empty());
    // Each comma starts another item, so two commas after "a" leave two empty ones. A blank text
    // gives no items at all, not one empty item.
    EXPECT_EQ(SplitItems("a,,"), (std::vector<std::string>{"a", "", ""}));
}

}  // namespace
}  // namespace EngineTest
