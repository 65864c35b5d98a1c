// The GUI base's attach and detach, and the fixed answers of the direct-data and host-processor bases.
#include "AaxTestSupport.h"
#include "TestEffect.h"
#include "aax/effect/AAX_CEffectDirectData.h"
#include "aax/effect/AAX_CEffectGUI.h"
#include "aax/effect/AAX_CHostProcessor.h"
#include <gtest/gtest.h>

namespace
{
    // GUI subclass that counts each overridden hook, so tests can check how often the base calls
    // them and record the order in which parameters are refreshed.
    class CountingGui : public AAX_CEffectGUI
    {
    public:
        int built = 0, attached = 0, detached = 0;
        std::vector<std::string> refreshed;

        void BuildContent() override { ++built; }
        void AttachNativeView() override { ++attached; }
        void DetachNativeView() override { ++detached; }
        // Identifiers are recorded in call order, and returning 0 lets the base carry on with the
        // next parameter.
        AAX_Result RefreshParameter (const char* id) override { refreshed.push_back (id); return 0; }
    };

    struct Gui : ::testing::Test
    {
        fake::Host host;
        // effect and gui are created with new and owned only through their reference counts;
        // TearDown's Release calls must bring both to zero.
        aaxtest::TestEffect* effect = new aaxtest::TestEffect();
        // The host object offers controller and transport interfaces, and the container offers
        // three view interfaces; host is declared first because both are made from it.
        fake::Object& hostObject = host.make ("hostObject", { "controller1", "transport1" });
        fake::Object& container = host.make ("container", { "view1", "view2", "view3" });
        CountingGui* gui = new CountingGui();

        void SetUp() override
        {
            effect->AddRef();
            // The effect is initialized without a host object, then the host object is told to
            // answer a query for that interface id with the effect, which is how the GUI's
            // Initialize finds the effect parameters.
            effect->Initialize (nullptr);
            hostObject.answerWith (fake::id ("964E333D-334C-533F-C2C7-3834C3C23E3E"), static_cast<AAX_IEffectParameters*> (effect));
            gui->AddRef();
        }
        void TearDown() override
        {
            // The GUI is released first so its reference on the effect is gone before the effect's
            // own Release, which must then reach 0.
            EXPECT_EQ (gui->Release(), 0u);
            effect->ReleaseHostObjects();
            EXPECT_EQ (effect->Release(), 0u);   // the GUI gave back its reference
        }
        IACFUnknown* hostUnknown() { return static_cast<IACFUnknown*> (hostObject.unknown()); }
        IACFUnknown* containerUnknown() { return static_cast<IACFUnknown*> (container.unknown()); }
    };
}

TEST_F (Gui, AttachAndDetachCallTheViewOnceAndRefreshEveryParameter)
{
    ASSERT_EQ (gui->Initialize (hostUnknown()), 0);
    EXPECT_EQ (gui->built, 1);
    EXPECT_EQ (gui->EffectParameters(), static_cast<AAX_IEffectParameters*> (effect));
    // A count of 2 is the fixture's AddRef plus the reference the GUI took during Initialize.
    EXPECT_EQ (effect->ReferenceCount(), 2);

    // Call 3 on the container's view1 answers 3, which becomes the container type.
    container.returns ("view1", 3, 3);
    EXPECT_EQ (gui->AttachViewContainer (containerUnknown()), 0);
    EXPECT_EQ (gui->ViewContainerType(), 3);
    // Attaching nullptr detaches: attach and detach each ran once, every parameter was refreshed
    // in index order, and the container, its type and its handle are cleared.
    EXPECT_EQ (gui->AttachViewContainer (nullptr), 0);
    EXPECT_EQ (gui->attached, 1);
    EXPECT_EQ (gui->detached, 1);
    EXPECT_EQ (gui->refreshed, (std::vector<std::string> { "MasterBypassID", "Gain", "Drive" }));
    EXPECT_EQ (gui->ViewContainer(), nullptr);
    EXPECT_EQ (gui->ViewContainerType(), 0);
    EXPECT_EQ (gui->ViewContainerHandle(), nullptr);
    EXPECT_EQ (gui->ReleaseHostObjects(), 0);
    EXPECT_EQ (hostObject.references(), 0);
}

TEST_F (Gui, ReleasingHostObjectsDetachesAnAttachedContainerFirst)
{
    gui->Initialize (hostUnknown());
    gui->AttachViewContainer (containerUnknown());
    // With a container still attached, ReleaseHostObjects detaches it once and drops the effect,
    // returning its count to 1.
    EXPECT_EQ (gui->ReleaseHostObjects(), 0);
    EXPECT_EQ (gui->detached, 1);
    EXPECT_EQ (gui->EffectParameters(), nullptr);
    EXPECT_EQ (effect->ReferenceCount(), 1);
}

TEST_F (Gui, WithoutEffectParametersTheViewIsAttachedButNothingRefreshed)
{
    // This host object never answers with effect parameters, so the view still attaches but there
    // is nothing to refresh.
    fake::Object& plain = host.make ("hostObject", { "controller1" });
    gui->Initialize (static_cast<IACFUnknown*> (plain.unknown()));
    gui->AttachViewContainer (containerUnknown());
    EXPECT_EQ (gui->attached, 1);
    EXPECT_TRUE (gui->refreshed.empty());
    gui->ReleaseHostObjects();
}

TEST_F (Gui, AFailingParameterCountIsTracedAndSkipsTheRefresh)
{
    aaxtest::ScopedHostServices services (host);
    gui->Initialize (hostUnknown());
    // failCount is set only after Initialize, so it is the attach's parameter count that fails,
    // producing one trace and no refresh.
    effect->failCount = true;
    gui->AttachViewContainer (containerUnknown());
    EXPECT_TRUE (gui->refreshed.empty());
    ASSERT_EQ (aaxtest::traces().size(), 1u);
    EXPECT_EQ (aaxtest::traces()[0].second, "AAX_CEffectGUI::UpdateAllParameters - error getting the number of parameters");
    gui->ReleaseHostObjects();
}

TEST_F (Gui, FixedAnswers)
{
    // A null host object answers -20011 and builds no content, yet the GUI still reports a
    // non-null host controller.
    EXPECT_EQ (gui->Initialize (nullptr), -20011);
    EXPECT_EQ (gui->built, 0);
    EXPECT_NE (gui->HostController(), nullptr);
    void* out = nullptr;
    ASSERT_EQ (gui->QueryInterface (AAX_CEffectGUI::IID_EffectGUI, &out), 0);
    EXPECT_EQ (out, static_cast<AAX_IEffectGUI*> (gui));
    static_cast<IACFUnknown*> (out)->Release();
    AAX_ViewSize size { 7, 8 };
    // QueryViewSize succeeds and leaves the caller's size unchanged.
    EXPECT_EQ (gui->QueryViewSize (&size), 0);
    EXPECT_EQ (size.width, 7);
    // GuiHookC alone answers -20004; the rest answer 0, and the qualified call reaches the base
    // RefreshParameter rather than the override.
    EXPECT_EQ (gui->GuiHookC (nullptr, nullptr), -20004);
    for (AAX_Result r : { gui->ReceiveNotification (nullptr, nullptr), gui->GuiHookA (nullptr, nullptr), gui->GuiHookB (nullptr, nullptr),
                          gui->HighlightControl ("Gain", 1, 2), gui->AAX_CEffectGUI::RefreshParameter ("Gain") })
        EXPECT_EQ (r, 0);
    gui->ReleaseHostObjects();
}

namespace
{
    struct CountingDirectData : AAX_CEffectDirectData
    {
        int reads = 0;
        // The read hook counts itself and passes back whatever the access object's Op1 answers.
        AAX_Result ReadPrivateData (AAX_IPrivateDataAccess& access) override { ++reads; return access.Op1 (nullptr, nullptr, nullptr, nullptr); }
    };
}

TEST (OtherBases, DirectDataHandsTheHostsAccessToItsHook)
{
    fake::Host host;
    fake::Object& hostObject = host.make ("hostObject", { "controller1" });
    fake::Object& access = host.make ("access", { "privateData" });
    // Call 3 on privateData answers 9, which travels through Op1 and the hook back out of
    // AccessPrivateData.
    access.returns ("privateData", 3, 9);

    auto* data = new CountingDirectData();
    data->AddRef();
    EXPECT_EQ (data->Initialize (nullptr), -20011);
    EXPECT_EQ (data->Initialize (static_cast<IACFUnknown*> (hostObject.unknown())), 0);
    EXPECT_EQ (data->EffectParameters(), nullptr);   // the host offered none
    EXPECT_EQ (data->AccessPrivateData (static_cast<IACFUnknown*> (access.unknown())), 9);
    EXPECT_EQ (data->AccessPrivateData (nullptr), -20004);
    EXPECT_EQ (data->reads, 2);
    EXPECT_EQ (data->DirectDataHookA (nullptr, nullptr), 0);
    // Every listed direct-data version resolves, and each returned reference is released again.
    for (const auto& iid : AAX_CEffectDirectData::IID_DirectDataVersions)
    {
        void* out = nullptr;
        EXPECT_EQ (data->QueryInterface (iid, &out), 0);
        static_cast<IACFUnknown*> (out)->Release();
    }
    EXPECT_EQ (data->ReleaseHostObjects(), 0);
    EXPECT_EQ (data->Release(), 0u);
    EXPECT_EQ (hostObject.references(), 0);
}

TEST (OtherBases, HostProcessorTranslatesBlocksAndPassesDelegateCalls)
{
    fake::Host host;
    fake::Object& hostObject = host.make ("hostObject", { "controller1", "hostProcessor1", "hostProcessor2" });
    // hostProcessor2 answers 11 for call 3 and 12 for call 4; the chained returns configure the
    // same object.
    hostObject.returns ("hostProcessor2", 3, 11).returns ("hostProcessor2", 4, 12);

    auto* processor = new AAX_CHostProcessor();
    processor->AddRef();
    EXPECT_EQ (processor->Initialize (static_cast<IACFUnknown*> (hostObject.unknown())), 0);

    int source = 0, destination = 0;
    void* translatedSource = nullptr;
    void* translatedDestination = nullptr;
    // Without a place for the translated source the call is refused with -20030.
    EXPECT_EQ (processor->RenderBlock (&source, &destination, nullptr, &translatedDestination), -20030);
    // With both outputs given, translation passes the pointers through unchanged and remembers the
    // destination.
    EXPECT_EQ (processor->RenderBlock (&source, &destination, &translatedSource, &translatedDestination), 0);
    EXPECT_EQ (translatedSource, &source);
    EXPECT_EQ (translatedDestination, &destination);
    EXPECT_EQ (processor->LastTranslatedDestination(), &destination);
    // 1234567890123 is larger than 2^32 (about 4.29e9), so the round trip shows the value is
    // stored wider than 32 bits.
    EXPECT_EQ (processor->SetBlockValue (1234567890123), 0);
    EXPECT_EQ (processor->BlockValue(), 1234567890123);
    EXPECT_EQ (processor->DelegateCallA (nullptr, nullptr, nullptr, nullptr), 11);   // through the newest version
    EXPECT_EQ (processor->DelegateCallB (nullptr, nullptr, nullptr, nullptr), 12);

    // Hooks A, D and G answer -20009, and the others answer 0.
    const std::pair<AAX_Result, AAX_Result> hooks[] = {
        { processor->ProcessorHookA (nullptr, nullptr), -20009 }, { processor->ProcessorHookB (nullptr, nullptr), 0 },
        { processor->ProcessorHookC (nullptr, nullptr), 0 }, { processor->ProcessorHookD (nullptr, nullptr), -20009 },
        { processor->ProcessorHookE (nullptr, nullptr), 0 }, { processor->ProcessorHookF (nullptr, nullptr), 0 },
        { processor->ProcessorHookG (nullptr, nullptr), -20009 },
    };
    for (const auto& [result, expected] : hooks)
        EXPECT_EQ (result, expected);

    EXPECT_EQ (processor->Release(), 0u);   // the destructor releases what is still held
    EXPECT_EQ (hostObject.references(), 0);

    auto* bare = new AAX_CHostProcessor();
    bare->AddRef();
    // Without a host object Initialize answers -20011, and delegate calls then fail with -20004.
    EXPECT_EQ (bare->Initialize (nullptr), -20011);
    EXPECT_EQ (bare->DelegateCallA (nullptr, nullptr, nullptr, nullptr), -20004);
    bare->Release();
}
