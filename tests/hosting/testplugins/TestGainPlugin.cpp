#include <juce_audio_processors/juce_audio_processors.h>

#include <cstdlib>

// A gain with one parameter, mono or stereo with as many inputs as outputs, a state that
// carries the gain and a small editor: just enough of a plug-in for a host to load, show,
// save and restore.
namespace
{
// Paints itself in one known colour, so a screenshot of the host's window shows whether the
// editor is really there; it reads its processor's gain when it paints, as real editors do.
class TestGainEditor : public juce::AudioProcessorEditor
{
public:
    static constexpr juce::uint32 colour = 0xff1e90a0;

    TestGainEditor (juce::AudioProcessor& p, juce::AudioParameterFloat& gainToShow)
        : juce::AudioProcessorEditor (p), gain (gainToShow)
    {
        setOpaque (true);
        setSize (320, 120);
    }

    void paint (juce::Graphics& g) override
    {
        g.fillAll (juce::Colour (colour));
        g.setColour (juce::Colours::white);
        g.drawText (juce::String (gain.get(), 2), getLocalBounds().removeFromBottom (16), juce::Justification::centredRight);
    }

private:
    juce::AudioParameterFloat& gain;
};

class TestGainProcessor : public juce::AudioProcessor
{
public:
    TestGainProcessor()
        : juce::AudioProcessor (BusesProperties().withInput ("Input", juce::AudioChannelSet::stereo())
                                                 .withOutput ("Output", juce::AudioChannelSet::stereo()))
    {
        addParameter (gain = new juce::AudioParameterFloat ({ "gain", 1 }, "Gain", 0.0f, 2.0f, 1.0f));
    }

    const juce::String getName() const override                 { return JucePlugin_Name; }
    bool acceptsMidi() const override                           { return false; }
    bool producesMidi() const override                          { return false; }
    double getTailLengthSeconds() const override                { return 0.0; }
    int getNumPrograms() override                               { return 1; }
    int getCurrentProgram() override                            { return 0; }
    void setCurrentProgram (int) override                       {}
    const juce::String getProgramName (int) override            { return "Default"; }
    void changeProgramName (int, const juce::String&) override  {}
    void prepareToPlay (double, int) override                   {}
    void releaseResources() override                            {}

    bool isBusesLayoutSupported (const BusesLayout& layout) const override
    {
        const auto out = layout.getMainOutputChannelSet();
        return (out == juce::AudioChannelSet::mono() || out == juce::AudioChannelSet::stereo())
               && layout.getMainInputChannelSet() == out;
    }

    void processBlock (juce::AudioBuffer<float>& buffer, juce::MidiBuffer&) override
    {
        buffer.applyGain (gain->get());
    }

    void getStateInformation (juce::MemoryBlock& data) override
    {
        juce::XmlElement xml ("TESTGAIN");
        xml.setAttribute ("gain", (double) gain->get());
        copyXmlToBinary (xml, data);
    }

    void setStateInformation (const void* data, int size) override
    {
        if (auto xml = getXmlFromBinary (data, size))
            *gain = (float) xml->getDoubleAttribute ("gain", 1.0);
    }

    bool hasEditor() const override                             { return true; }

    juce::AudioProcessorEditor* createEditor() override
    {
        return new TestGainEditor (*this, *gain);
    }

private:
    juce::AudioParameterFloat* gain = nullptr;
};
}

#if LUTORA_TEST_SLOW_FACTORY
// The factory of a plug-in that takes its time to start, as the test that scans it says: the
// folder named by LUTORA_SLOW_PLUGIN_CONTROL may hold "delay" (milliseconds to take) and "hold"
// (the factory does not return while it exists). The factory leaves "entered" there when it
// starts, so the test knows a scan is inside it, and "returned" as it returns. With "entry delay"
// there, the module's entry point takes its time the same way before the factory does.
static juce::File slowControlFolder()
{
    const auto* control = std::getenv ("LUTORA_SLOW_PLUGIN_CONTROL");
    return control != nullptr && *control != 0 ? juce::File (control) : juce::File();
}

static void startAsTheTestSays (const juce::File& folder, const char* delayFileName)
{
    folder.getChildFile ("entered").create();
    juce::Thread::sleep (folder.getChildFile (delayFileName).loadFileAsString().getIntValue());

    while (folder.getChildFile ("hold").exists())
        juce::Thread::sleep (5);

    folder.getChildFile ("returned").create();
}

// The wrapper's entry point, renamed for this plug-in (see CMakeLists.txt).
extern "C" void* JuceGetPluginFactory();

extern "C" __attribute__ ((visibility ("default"))) void* GetPluginFactory()
{
    const auto folder = slowControlFolder();

    if (folder != juce::File() && folder.getChildFile ("entry delay").exists())
        startAsTheTestSays (folder, "entry delay");

    return JuceGetPluginFactory();
}
#endif

juce::AudioProcessor* JUCE_CALLTYPE createPluginFilter()
{
   #if LUTORA_TEST_SLOW_FACTORY
    if (const auto folder = slowControlFolder(); folder != juce::File())
        startAsTheTestSays (folder, "delay");
   #endif
    return new TestGainProcessor();
}
