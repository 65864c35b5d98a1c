/*
 * Describes the plug-in to an AAX host. GetEffectDescriptions asks the host for its stem-format
 * feature and hands it to describeEffect. describeEffect builds a temporary product processor on
 * the message thread to read its display names and channel layouts. For each input and output
 * stem-format pair that both the host and the processor accept, describeComponent adds a component
 * with its context fields, properties and process procedure. The temporary processor is then
 * destroyed on the message thread.
 */
#include "plugin/aax/LutoraEffectDescription.h"

#include "aax/common/AAX_Errors.h"
#include "aax/module/AAX_Exports.h"

#include "plugin/aax/AaxChannelLayouts.h"
#include "plugin/aax/AaxHostConstants.h"
#include "plugin/aax/JuceAAX_GUI.h"
#include "plugin/aax/JuceAAX_Processor.h"

#include <juce_gui_basics/juce_gui_basics.h>

namespace AAXClasses
{
namespace
{
    // A host that knows the stem-format feature says per format whether it takes it; without
    // that answer the long-established formats (indices up to 12) count as supported.
    bool hostSupportsStemFormat (int32_t stemFormat, const AAX_IFeatureInfo* featureInfo)
    {
        if (featureInfo != nullptr)
        {
            int32_t level = 0;

            // A zero result counts as success. Any other level, or a failed query, falls through
            // to the index rule below.
            if (featureInfo->QuerySupportLevel (&level) == 0 && level == AaxHostConstants::supportLevelByProperty)
            {
                // The unique_ptr deletes the copied map on both the early return and the
                // fall-through.
                std::unique_ptr<AAX_IPropertyMap> properties (featureInfo->CopyProperties());
                AAX_CPropertyValue formatLevel = 0;

                // A format missing from the map is not refused; it also falls through to the index
                // rule.
                if (properties != nullptr && properties->ReadProperty (stemFormat, &formatLevel))
                    return formatLevel == AaxHostConstants::supportLevelSupported;
            }
        }

        // The index sits in the upper 16 bits. A format whose upper half is 13 shifts to 13, which
        // is above 12, so it is refused. The unsigned cast keeps the shift free of sign bits.
        return ((uint32_t) stemFormat >> 16) <= 12;
    }

    void describeComponent (AAX_IComponentDescriptor& component, juce::AudioProcessor& processor,
                            const juce::AudioProcessor::BusesLayout& layout)
    {
        using namespace AaxHostConstants;

        const auto input = layout.getMainInputChannelSet();
        const auto output = layout.getMainOutputChannelSet();

        component.AddInputField (inputChannelsField);
        component.AddOutputField (outputChannelsField);
        component.AddBufferLengthField (bufferSizeField);
        // Bypass reaches the process procedure as a data-in packet, while the instance pointer and
        // prepared flag live in per-instance private fields.
        component.AddDataInField (bypassField, sizeof (BypassPacket), dataInPortDefaultFlag);
        component.AddPrivateField (instanceField, sizeof (void*), privateDataDefaultOptions);
        component.AddPrivateField (preparedField, sizeof (int32_t), privateDataDefaultOptions);
        // The context admits no gaps: fields the product does not use are held by placeholders.
        component.AddPrivateField (meterTapsField, sizeof (void*), privateDataDefaultOptions);
        component.AddPrivateField (sideChainField, sizeof (void*), privateDataDefaultOptions);

        auto* properties = component.CreatePropertyMap();

        if (properties != nullptr)
        {
            // These properties are written only when the host supplied a map. Otherwise the
            // process procedure is still added, with null properties.
            properties->WriteProperty (AAX_Property::ManufacturerID, (AAX_CPropertyValue) JucePlugin_AAXManufacturerCode);
            properties->WriteProperty (AAX_Property::ProductID, (AAX_CPropertyValue) JucePlugin_AAXProductId);
            properties->WriteProperty (canBypassProperty, JucePlugin_AAXDisableBypass ? 0 : 1);
            properties->WriteProperty (AAX_Property::InputStemFormat, AaxChannelLayouts::stemFormatForChannelSet (input));
            properties->WriteProperty (AAX_Property::OutputStemFormat, AaxChannelLayouts::stemFormatForChannelSet (output));
            // The native and AudioSuite IDs come from the same pair of channel sets and differ
            // only in the last flag, so each bus configuration gets its own pair of IDs.
            properties->WriteProperty (nativePluginIdProperty, processor.getAAXPluginIDForMainBusConfig (input, output, false));
            properties->WriteProperty (audioSuitePluginIdProperty, processor.getAAXPluginIDForMainBusConfig (input, output, true));
            properties->WriteProperty (multiMonoSupportProperty, JucePlugin_AAXDisableMultiMono ? 0 : 1);
        }

        component.AddNativeProcessProc (JuceAAX_Processor::processContexts, properties, nullptr, nullptr, nullptr);
    }

    void describeEffect (AAX_IEffectDescriptor& descriptor, const AAX_IFeatureInfo* featureInfo)
    {
        std::unique_ptr<juce::AudioProcessor> processor;
        // processor is dereferenced right after this call, so the run must have completed by then.
        PluginMessageThread::runOnMessageThread ([&] { processor = JuceAAX_Processor::createProductProcessor(); });

        auto names = processor->getAlternateDisplayNames();
        // The product name goes first. Case-sensitive removal keeps the first occurrence of each
        // name, so it stays first and exact repeats are dropped.
        names.insert (0, JucePlugin_Name);
        names.removeDuplicates (false);

        for (auto& name : names)
            descriptor.AddDisplayName (name.toRawUTF8());

        descriptor.AddCategoryBits ((uint32_t) JucePlugin_AAXCategory);
        descriptor.AddCreationProc (JuceAAX_GUI::Create, AAX_CreationProcKind::EffectGUI);
        descriptor.AddCreationProc (JuceAAX_Processor::Create, AAX_CreationProcKind::EffectParameters);

        // A pair is skipped if the host rejects either format or the processor has no layout for
        // it. Each remaining pair yields one component.
        for (auto inputFormat : AaxChannelLayouts::candidateStemFormats())
        {
            for (auto outputFormat : AaxChannelLayouts::candidateStemFormats())
            {
                if (! hostSupportsStemFormat (inputFormat, featureInfo) || ! hostSupportsStemFormat (outputFormat, featureInfo))
                    continue;

                const auto layout = AaxChannelLayouts::layoutForStemFormats (*processor, inputFormat, outputFormat);

                if (! layout.has_value())
                    continue;

                // If the host gives no component descriptor, that pair is silently left out.
                if (auto* component = descriptor.CreateComponentDescriptor())
                {
                    describeComponent (*component, *processor, *layout);
                    descriptor.AddComponent (component);
                }
            }
        }

        // Destroyed on the message thread, mirroring its creation.
        PluginMessageThread::runOnMessageThread ([&] { processor.reset(); });
    }
}
} // namespace AAXClasses

AAX_Result GetEffectDescriptions (AAX_ICollection* collection)
{
    // The library stays initialised for the whole call, which covers describeEffect creating and
    // destroying a processor.
    juce::ScopedJuceInitialiser_GUI libraryInitialiser;

    std::unique_ptr<AAX_IFeatureInfo> stemFormatFeatureInfo;

    // Without a description host, the feature info stays null and every stem format is judged by
    // the index rule.
    if (auto* descriptionHost = collection->GetDescriptionHost())
        stemFormatFeatureInfo.reset (descriptionHost->QueryFeature (AAX_Feature_StemFormat));

    auto* descriptor = collection->CreateEffectDescriptor();

    if (descriptor == nullptr)
        return AAX_ERROR_NULL_OBJECT;

    AAXClasses::describeEffect (*descriptor, stemFormatFeatureInfo.get());

    // Registration follows the fill, so the host receives a complete descriptor.
    collection->RegisterEffect (JUCE_STRINGIFY (JucePlugin_AAXIdentifier), descriptor);
    collection->SetManufacturer (JucePlugin_Manufacturer);
    collection->AddPackageTitle (JucePlugin_Desc);
    collection->AddPackageTitle (JucePlugin_Name);
    collection->SetPackageRevision ((uint32_t) JucePlugin_VersionCode);
    return 0;
}
