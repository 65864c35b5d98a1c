#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>

namespace CA
{
// Message box content with an icon on the left. Icon types: 1 question, 2 warning,
// 3 information; any other type leaves the icon area empty.
class AlertBoxComponent : public juce::Component
{
public:
    // Paints an SVG icon fitted and centred into its bounds.
    class SvgComponent : public juce::Component
    {
    public:
        explicit SvgComponent (const char* svgText);

        void paint (juce::Graphics&) override;

        std::unique_ptr<juce::Drawable> drawable;

    private:
        JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (SvgComponent)
    };

    explicit AlertBoxComponent (int iconType);
    ~AlertBoxComponent() override;

    SvgComponent* getIcon() const noexcept   { return icon.get(); }

protected:
    // The icon's share of the width.
    int iconWidth() const;

    // Icon on the left, any content to its right with a small gap.
    void layoutIconBeside (juce::Component& content);

    std::unique_ptr<SvgComponent> icon;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (AlertBoxComponent)
};
}
