#include "platform/engine/Inspector.h"

#include <gtest/gtest.h>

#include "platform/engine/MonoBehaviour.h"
#include "support/RuntimeFixture.h"

namespace EngineTest {
namespace {

enum class Shade { Red = 0, Green = 5, Blue = 7 };
std::span<const EnumName> EnumNames(Shade) {
    static const EnumName names[] = {{0, "Red"}, {5, "Green"}, {7, "Blue"}};
    return names;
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
        in.Property("Doubled", [this] { return count * 2; });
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
    EXPECT_TRUE(shade.setText("0"));
    EXPECT_EQ(sample->shade, Shade::Red);
    EXPECT_FALSE(shade.setText("Purple"));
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
    sample->cells(2, 1) = 42;
    Prop cells = Find("cells");
    EXPECT_EQ(cells.dims(), (std::pair<int, int>{3, 2}));
    EXPECT_DOUBLE_EQ(cells.cell(2, 1)->getNumber(), 42);
    EXPECT_FALSE(cells.cell(3, 0));
    EXPECT_DOUBLE_EQ(Find("where").part('z')->getNumber(), 3);
    EXPECT_DOUBLE_EQ(Find("cell").part('y')->getNumber(), -1);
    Prop target = Find("target");
    EXPECT_EQ(target.getObject(), nullptr);
    sample->target = sample->gameObject();
    EXPECT_EQ(target.getObject(), sample->gameObject());
}

TEST_F(InspectorTest, OperationsByNameWithAndWithoutArgument) {
    FindInspector bump("Bump", false, true);
    sample->Inspect(bump);
    ASSERT_TRUE(bump.operation);
    bump.operation(std::nullopt);
    EXPECT_EQ(sample->calls, 1);
    FindInspector stars("Stars", false, true);
    sample->Inspect(stars);
    stars.operation(4);
    EXPECT_EQ(sample->lastArg, 4);
    ListInspector list;
    sample->Inspect(list);
    EXPECT_EQ(list.operations, (std::vector<std::string>{"Bump", "Stars"}));
    EXPECT_EQ(sample->ClassName(), "Sample");
}

}  // namespace
}  // namespace EngineTest
