#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>

namespace CA
{
// A hosted plug-in's editor shown as a panel inside the host's own editor, for hosts that
// have no desktop windows: a title strip with a close button over the content.
class PluginMobileWindow : public juce::Label,
                           public juce::Button::Listener
{
public:
    PluginMobileWindow();
    ~PluginMobileWindow() override;

    void setTitle (const juce::String& title);
    // Takes ownership of the content.
    void setContent (juce::Component* newContent);
    juce::Component* getContent() const noexcept    { return content.get(); }

    void resized() override;
    void buttonClicked (juce::Button* button) override;

    juce::Label titleLabel;
    juce::TextButton closeButton { "Close" };

private:
    std::unique_ptr<juce::Component> content;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (PluginMobileWindow)
};
}
