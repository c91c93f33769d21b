/*
 * Tests component names, ownership and destruction, owned-component lists, the stream class
 * registry, and the property tables that include inherited properties. Names are identifiers and
 * must be unique within their owner, ignoring case. An owner destroys what it still holds, and a
 * component that moves or is deleted leaves its owner's list. Registry and property lookups ignore
 * case.
 */
#include <gtest/gtest.h>

#include "TestClasses.h"
#include "core/classregistry.h"
#include "core/exceptions.h"

namespace menu::test {
namespace {

// Returns the text of the Exception that SetName raises, or an empty string if the rename
// succeeds.
std::string RenameError(TComponent& c, const std::string& name) {
  try {
    c.SetName(name);
  } catch (const Exception& e) {
    return e.what();
  }
  return {};
}

// A name must start with a letter or underscore and contain only identifier characters. The empty
// name is allowed, and non-ASCII bytes are refused.
TEST(Component, NamesMustBeIdentifiersUniqueWithinTheOwner) {
  TTestNode owner(nullptr);
  auto* a = new TTestNode(&owner);
  auto* b = new TTestNode(&owner);
  struct Case {
    std::string name;
    std::string error;
  } cases[] = {
      {"vdText1", ""},
      {"_x9", ""},
      {"", ""},
      {"1abc", "''1abc'' is not a valid component name"},
      {"a b", "''a b'' is not a valid component name"},
      {"\xC8\xEC\xFF", "''\xC8\xEC\xFF'' is not a valid component name"},
  };
  for (const auto& c : cases) EXPECT_EQ(RenameError(*a, c.name), c.error) << c.name;

  a->SetName("Button1");
  // Uniqueness ignores case, so BUTTON1 clashes with Button1 on a sibling. A component may still
  // take a new case of its own name.
  EXPECT_EQ(RenameError(*b, "BUTTON1"), "A component named BUTTON1 already exists");
  EXPECT_EQ(RenameError(*a, "button1"), "");  // a new case of its own name is fine
  EXPECT_EQ(owner.FindComponent("BuTtOn1"), a);
}

// The owner destroys its components in reverse order of insertion: Second, then First. Moved was
// taken by keep and dies only when keep is deleted.
TEST(Component, OwnerDestroysWhatItOwnsAndLetsGoOfWhatLeaves) {
  std::vector<std::string> destroyed;
  struct Probe : TComponent {
    Probe(TComponent* o, std::vector<std::string>* log, std::string n) : TComponent(o), log(log) {
      SetName(n);
    }
    ~Probe() override { log->push_back(Name()); }
    std::vector<std::string>* log;
  };
  auto* keep = new TComponent(nullptr);
  {
    TComponent owner(nullptr);
    new Probe(&owner, &destroyed, "First");
    new Probe(&owner, &destroyed, "Second");
    auto* moved = new Probe(&owner, &destroyed, "Moved");
    keep->InsertComponent(moved);
    EXPECT_EQ(owner.ComponentCount(), 2);
  }
  EXPECT_EQ(destroyed, (std::vector<std::string>{"Second", "First"}));
  delete keep;
  EXPECT_EQ(destroyed.back(), "Moved");
}

// Lists of children lose one entry at a time, the last one that matches; components leaving
// from anywhere in the list keep the others in order.
TEST(Component, ChildrenLeaveFromAnyPlaceAndTheRestKeepTheirOrder) {
  std::vector<int> list = {1, 2, 3, 2, 4};
  EXPECT_TRUE(EraseLast(list, 2));
  EXPECT_EQ(list, (std::vector<int>{1, 2, 3, 4}));
  // When no element matches, EraseLast returns false and leaves the list as it was.
  EXPECT_FALSE(EraseLast(list, 9));
  TComponent owner(nullptr);
  std::vector<TComponent*> made;
  for (int i = 0; i < 5; ++i) made.push_back(new TComponent(&owner));
  // Deleting an owned component removes it from its owner's list, whether it sits in the middle or
  // at the end.
  delete made[2];  // from the middle
  delete made[4];  // from the end
  ASSERT_EQ(owner.ComponentCount(), 3);
  EXPECT_EQ(owner.Components(0), made[0]);
  EXPECT_EQ(owner.Components(1), made[1]);
  EXPECT_EQ(owner.Components(2), made[3]);
  // A component another owner takes leaves the first one's list.
  TComponent other(nullptr);
  // Inserting into another owner takes the component out of the first owner's list.
  other.InsertComponent(made[0]);
  EXPECT_EQ(owner.ComponentCount(), 2);
  owner.RemoveComponent(made[0]);  // not its own any more: nothing happens
  EXPECT_EQ(other.ComponentCount(), 1);
}

// Registering the same classes again is accepted. Lookup ignores case, ancestors are registered as
// well, and an unknown name gives nullptr. A different ClassInfo under a name already in use
// raises EFilerError.
TEST(ClassRegistry, RegistersAncestorsAndRefusesAnotherClassUnderAKnownName) {
  RegisterTestClasses();
  RegisterTestClasses();  // the same classes again: nothing happens
  EXPECT_EQ(FindStreamClass("ttestleaf"), &TTestLeaf::StaticClassInfo());
  EXPECT_EQ(FindStreamClass("TComponent"), &TComponent::StaticClassInfo());
  EXPECT_EQ(FindStreamClass("TPersistent"), &TPersistent::StaticClassInfo());
  EXPECT_EQ(FindStreamClass("TNoSuchThing"), nullptr);

  struct TImpostor : TComponent {
    using TComponent::TComponent;
  };
  static const ClassInfo impostor =
      ClassBuilder<TImpostor>("TTestNode", &TComponent::StaticClassInfo()).Build();
  try {
    RegisterStreamClass(impostor);
    FAIL() << "no error";
  } catch (const EFilerError& e) {
    EXPECT_STREQ(e.what(), "A class named TTestNode already exists");
  }
}

// Inherited Name and Tag come before TTestLeaf's own Col1. Property and method lookup ignore case,
// and IsComponentClass is true for TTestLeaf and false for TTestFont.
TEST(TypeTables, InheritedPropertiesComeFirstAndLookupIgnoresCase) {
  const auto& props = TTestLeaf::StaticClassInfo().Props();
  ASSERT_GE(props.size(), 3u);
  EXPECT_EQ(props[0]->Name(), "Name");
  EXPECT_EQ(props[1]->Name(), "Tag");
  EXPECT_EQ(props[2]->Name(), "Col1");
  EXPECT_EQ(TTestLeaf::StaticClassInfo().FindProp("col1"), props[2]);
  EXPECT_NE(TTestLeaf::StaticClassInfo().FindMethod("handleclick"), nullptr);
  EXPECT_TRUE(TTestLeaf::StaticClassInfo().IsComponentClass());
  EXPECT_FALSE(TTestFont::StaticClassInfo().IsComponentClass());
}

}  // namespace
}  // namespace menu::test
