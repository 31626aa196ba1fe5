// Material properties found by their interned id, whatever form the name came in.
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>

#include "engine/Material.h"

namespace {

TEST(MaterialProperties, AValueSetByNameIsFoundByItsId) {
    eng::Material m;
    // The name is put together at run time, so it does not share storage with the literal below.
    // The lookup has to match by content.
    const std::string built = std::string("_Fill") + "Amount";
    m.setFloat(built, 0.4f);
    m.colors["_RimColor"] = {0.1f, 0.2f, 0.3f, 1.0f};

    static const eng::PropertyId kFillAmount("_FillAmount");
    EXPECT_EQ(m.getFloat(kFillAmount, -1.0f), 0.4f);
    EXPECT_EQ(m.getColor("_RimColor", {}), eng::Color(0.1f, 0.2f, 0.3f, 1.0f));
    EXPECT_EQ(eng::PropertyId(built).name(), "_FillAmount");

    // Writing through the id must reach the entry made by name, not add a second one.
    m.setFloat(kFillAmount, 0.9f);
    EXPECT_EQ(m.floats.size(), 1u) << "the same property, written again";
    EXPECT_EQ(m.getFloat("_FillAmount"), 0.9f);
}

// Floats, colours and textures are looked up separately, and a plain read of a missing property
// must not throw.
TEST(MaterialProperties, MissingPropertiesGiveTheFallback) {
    eng::Material m;
    m.setFloat("_Opacity", 0.5f);
    EXPECT_EQ(m.getFloat("_Gloss", 1.25f), 1.25f);
    EXPECT_EQ(m.getColor("_Opacity", {1, 0, 0, 1}), eng::Color(1, 0, 0, 1))
        << "a float does not answer for a colour of the same name";
    EXPECT_EQ(m.getTexture("_FillTex"), "");
    // Direct access with at() has no fallback and throws instead.
    EXPECT_THROW((void)m.colors.at("_FillColor"), std::out_of_range);
}

}  // namespace
