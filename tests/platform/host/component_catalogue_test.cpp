#include <gtest/gtest.h>

#include <algorithm>

#include "platform/engine/Component.h"
#include "platform/engine/ComponentCatalogue.h"
#include "platform/engine/Inspector.h"

namespace {

using namespace Engine;

// The driver checks `editor` lines against fresh, unattached instances: every class the program
// can add must survive being made and listed that way, or a script naming it would crash the check.
TEST(ComponentCatalogue, EveryClassCanBeListedFromAFreshInstance) {
    std::vector<std::string> names = ComponentCatalogue::Names();
    for (const char* expected : {"BulletsGrid", "ImageFillTimer", "Text", "Button"})
        EXPECT_NE(std::find(names.begin(), names.end(), expected), names.end()) << expected;
    EXPECT_FALSE(ComponentCatalogue::Contains("NoSuchClass"));
    EXPECT_EQ(ComponentCatalogue::MakePrototype("NoSuchClass"), nullptr);
    for (const std::string& name : names) {
        std::unique_ptr<Component> prototype = ComponentCatalogue::MakePrototype(name);
        if (!prototype) continue;
        EXPECT_EQ(prototype->ClassName(), name);
        ListInspector list;
        prototype->Inspect(list);
    }
}

TEST(ComponentCatalogue, PrototypeFieldsAreTheClassDefaults) {
    std::unique_ptr<Component> timer = ComponentCatalogue::MakePrototype("ImageFillTimer");
    ASSERT_NE(timer, nullptr);
    FindInspector find("adTimer", true, false);
    timer->Inspect(find);
    ASSERT_TRUE(find.field);
    EXPECT_TRUE(find.field->writable);
    EXPECT_DOUBLE_EQ(find.field->getNumber(), 10.0);
}

}  // namespace
