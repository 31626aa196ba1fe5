/*
 * Opens, closes and switches the market panel and checks what is active and where its inner body
 * stands after given times. The body rests at a hidden height below the screen, slides to 0 on
 * opening and goes back on closing. A close ends the backdrop and the open-panel state at once,
 * while the body and the market button change over when the slide is done.
 */
#include <gtest/gtest.h>

#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "ui/panels/PanelsFixture.h"

namespace {

class MarketPanel : public PanelsFixture {
  protected:
    float innerY() const {
        return ui->marketPanelInner->getComponent<eng::RectTransform>()->anchoredPosition.y;
    }
    const std::string& spriteOf(eng::Button* b) const {
        return b->gameObject()->getComponent<eng::Image>()->sprite;
    }
};

TEST_F(MarketPanel, StartsHiddenBelowTheScreen) {
    build();
    EXPECT_FALSE(ui->marketPanelBg->activeSelf());
    EXPECT_FALSE(ui->marketPanelInner->activeSelf());
    EXPECT_TRUE(ui->marketBtnGO->activeInHierarchy());
    EXPECT_LT(ui->hiddenMarketInnerY(), -1500.0f);
    EXPECT_FLOAT_EQ(innerY(), ui->hiddenMarketInnerY());
}

TEST_F(MarketPanel, SlidesUpOnOpenAndAwayOnClose) {
    build();
    const float hidden = ui->hiddenMarketInnerY();
    ui->showMarketPanel();
    EXPECT_TRUE(ui->marketPanelBg->activeSelf());
    EXPECT_TRUE(ui->marketPanelInner->activeSelf());
    EXPECT_FALSE(ui->marketBtnGO->activeSelf());
    EXPECT_TRUE(ui->isAnyPanelActive());

    // This samples the slide midway, and the 0.4 s below brings the total to 0.775 s, past its
    // end. Heights are negative here, so a value above hidden / 2 means that more than half the
    // way is covered.
    runFor(0.375);
    EXPECT_GT(innerY(), hidden);
    EXPECT_LT(innerY(), 0.0f);
    EXPECT_GT(innerY(), hidden / 2.0f) << "the default ease is past halfway at half time";
    runFor(0.4);
    EXPECT_FLOAT_EQ(innerY(), 0.0f);

    ui->hideMarketPanel();
    EXPECT_FALSE(ui->marketPanelBg->activeSelf()) << "the backdrop goes at once";
    EXPECT_FALSE(ui->isAnyPanelActive());
    EXPECT_TRUE(ui->marketPanelInner->activeSelf()) << "the body slides away first";
    EXPECT_FALSE(ui->marketBtnGO->activeSelf());
    // The two waits bracket the end of the slide between 0.7 and 0.8 s after closing.
    runFor(0.7);
    EXPECT_TRUE(ui->marketPanelInner->activeSelf());
    runFor(0.1);
    EXPECT_FALSE(ui->marketPanelInner->activeSelf());
    EXPECT_TRUE(ui->marketBtnGO->activeSelf());
    EXPECT_FLOAT_EQ(innerY(), hidden);
}

TEST_F(MarketPanel, ClosingDuringTheOpeningSlideEndsClosed) {
    build();
    ui->showMarketPanel();
    runFor(0.3);
    // At 0.3 s the body is still rising, so the close has to take over from a running slide.
    // Opening again afterwards shows that the interrupted slide left nothing behind.
    ui->hideMarketPanel();
    runFor(1.0);
    EXPECT_FALSE(ui->marketPanelInner->activeSelf());
    EXPECT_FLOAT_EQ(innerY(), ui->hiddenMarketInnerY());

    ui->showMarketPanel();
    runFor(1.0);
    EXPECT_TRUE(ui->marketPanelInner->activeSelf());
    EXPECT_FLOAT_EQ(innerY(), 0.0f);
}

TEST_F(MarketPanel, TabsSwitchGridsAndPictures) {
    build();
    EXPECT_TRUE(ui->charGridPanel->activeSelf());
    EXPECT_FALSE(ui->roadGridPanel->activeSelf());
    ui->roadsButtonClicked();
    EXPECT_FALSE(ui->charGridPanel->activeSelf());
    EXPECT_TRUE(ui->roadGridPanel->activeSelf());
    EXPECT_EQ(spriteOf(ui->roadsButton), ui->buttonActiveSprite);
    EXPECT_EQ(spriteOf(ui->charButton), ui->buttonInactiveSprite);
    ui->charButtonClicked();
    EXPECT_TRUE(ui->charGridPanel->activeSelf());
    EXPECT_FALSE(ui->roadGridPanel->activeSelf());
    EXPECT_EQ(spriteOf(ui->charButton), ui->buttonActiveSprite);
    EXPECT_EQ(spriteOf(ui->roadsButton), ui->buttonInactiveSprite);
    // If both names were equal, the sprite checks above would pass without any switch of pictures.
    EXPECT_NE(ui->buttonActiveSprite, ui->buttonInactiveSprite);
}

}  // namespace
