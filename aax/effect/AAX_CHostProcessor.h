/*
 * Declares the host-processor interface in two versions, the second adding three hooks, and
 * AAX_CHostProcessor, which implements both and also acts as a CACFUnknown for interface lookup.
 * The class holds the host controller, the host-processor delegate and the effect-parameters
 * reference. Initialize sets all three up and ReleaseHostObjects drops them, so calls that need
 * them must come between the two. It also keeps the block value and the pointers seen by the last
 * RenderBlock, readable through accessors. Subclasses may override TranslateBlock to map the
 * buffers and may use the controller directly.
 */
#pragma once
// The base of a host-processor object: works through the host's delegate and passes source and
// destination through a translation hook. The product registers none.
#include "aax/effect/AAX_EffectParametersReference.h"
#include "aax/host/AAX_VController.h"
#include "aax/host/AAX_VHostProcessorDelegate.h"
#include "aax/module/CACFUnknown.h"

class AAX_IACFHostProcessor : public IACFUnknown
{
public:
    virtual AAX_Result Initialize (IACFUnknown* hostObject) = 0;
    virtual AAX_Result ReleaseHostObjects() = 0;
    virtual AAX_Result RenderBlock (void* source, void* destination, void** translatedSource, void** translatedDestination) = 0;
    virtual AAX_Result SetBlockValue (int64_t value) = 0;
    virtual AAX_Result ProcessorHookA (AAX_Opaque a, AAX_Opaque b) = 0;
    virtual AAX_Result ProcessorHookB (AAX_Opaque a, AAX_Opaque b) = 0;
    virtual AAX_Result ProcessorHookC (AAX_Opaque a, AAX_Opaque b) = 0;
    virtual AAX_Result ProcessorHookD (AAX_Opaque a, AAX_Opaque b) = 0;
};

// Extends the first version with hooks E, F and G; AAX_IHostProcessor below adds nothing further.
class AAX_IACFHostProcessor_V2 : public AAX_IACFHostProcessor
{
public:
    virtual AAX_Result ProcessorHookE (AAX_Opaque a, AAX_Opaque b) = 0;
    virtual AAX_Result ProcessorHookF (AAX_Opaque a, AAX_Opaque b) = 0;
    virtual AAX_Result ProcessorHookG (AAX_Opaque a, AAX_Opaque b) = 0;
};

class AAX_IHostProcessor : public AAX_IACFHostProcessor_V2
{
};

class AAX_CHostProcessor : public AAX_IHostProcessor, public CACFUnknown
{
public:
    AAX_CHostProcessor() = default;
    ~AAX_CHostProcessor() override;

    AAX_DECLARE_OUTER_UNKNOWN
    AAX_Result QueryInterfaceInternal (const acfIID& iid, void** out) override;

    // The identifiers of both interface versions; either one passed to QueryInterfaceInternal
    // yields this same object.
    static const acfIID IID_HostProcessorVersions[2];

    AAX_Result Initialize (IACFUnknown* hostObject) override;
    AAX_Result ReleaseHostObjects() override;
    AAX_Result RenderBlock (void* source, void* destination, void** translatedSource, void** translatedDestination) override;
    AAX_Result SetBlockValue (int64_t value) override;
    AAX_Result ProcessorHookA (AAX_Opaque a, AAX_Opaque b) override;
    AAX_Result ProcessorHookB (AAX_Opaque a, AAX_Opaque b) override;
    AAX_Result ProcessorHookC (AAX_Opaque a, AAX_Opaque b) override;
    AAX_Result ProcessorHookD (AAX_Opaque a, AAX_Opaque b) override;
    AAX_Result ProcessorHookE (AAX_Opaque a, AAX_Opaque b) override;
    AAX_Result ProcessorHookF (AAX_Opaque a, AAX_Opaque b) override;
    AAX_Result ProcessorHookG (AAX_Opaque a, AAX_Opaque b) override;

    // Called by RenderBlock between recording the given and the translated pointers; an override
    // must set both out-values.
    virtual AAX_Result TranslateBlock (void* source, void* destination, void** translatedSource, void** translatedDestination);
    AAX_Result DelegateCallA (AAX_Opaque a, AAX_Opaque b, AAX_Opaque c, AAX_Opaque d);
    AAX_Result DelegateCallB (AAX_Opaque a, AAX_Opaque b, AAX_Opaque c, AAX_Opaque d);

    AAX_IEffectParameters* EffectParameters() const { return effectParameters.Get(); }
    int64_t BlockValue() const { return blockValue; }
    void* LastSource() const { return lastSource; }
    void* LastDestination() const { return lastDestination; }
    void* LastTranslatedSource() const { return lastTranslatedSource; }
    void* LastTranslatedDestination() const { return lastTranslatedDestination; }

protected:
    // Protected so subclasses can reach it; owned and deleted by this class, and null before
    // Initialize and after ReleaseHostObjects.
    AAX_VController* mHostController = nullptr;

private:
    AAX_VHostProcessorDelegate* delegate = nullptr;
    AAX_EffectParametersReference effectParameters;
    // Recorded by RenderBlock for inspection through the accessors; nothing here dereferences
    // them.
    void* lastSource = nullptr;
    void* lastDestination = nullptr;
    void* lastTranslatedSource = nullptr;
    void* lastTranslatedDestination = nullptr;
    int64_t blockValue = 0;
};
