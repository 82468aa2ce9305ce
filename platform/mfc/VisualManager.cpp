#include "platform/mfc/VisualManager.h"

#include "platform/mfc/looks/ApplicationLook.h"

#include <memory>

IMPLEMENT_DYNCREATE(CMFCVisualManager, CObject)

namespace {

std::unique_ptr<CMFCVisualManager>& Instance()
{
    // A function-local owner so the manager outlives any static object that
    // asks for it during start-up.
    static std::unique_ptr<CMFCVisualManager> instance;
    return instance;
}

void MakeCurrent(CMFCVisualManager* manager)
{
    Instance().reset(manager);
}

} // namespace

void CMFCVisualManager::SetDefaultManager(CRuntimeClass* pRTI)
{
    if (pRTI == nullptr || !pRTI->IsDerivedFrom(RUNTIME_CLASS(CMFCVisualManager)))
        return;
    CObject* object = pRTI->CreateObject();
    if (object == nullptr)
        return;
    auto* manager = static_cast<CMFCVisualManager*>(object);
    MakeCurrent(manager);
    manager->ApplyLook();
}

CMFCVisualManager* CMFCVisualManager::GetInstance()
{
    if (Instance() == nullptr) {
        MakeCurrent(new CMFCVisualManager);
        Instance()->ApplyLook();
    }
    return Instance().get();
}

CMFCVisualManager* CMFCVisualManager::CurrentInstance()
{
    return Instance().get();
}

kinetrope::looks::Look CMFCVisualManager::GetLook() const
{
    return kinetrope::looks::Look::Windows2000;
}

void CMFCVisualManager::ApplyLook() const
{
    // Without a Qt application (a unit test of the managers alone) there is
    // nothing to restyle; the manager is still current.
    (void)kinetrope::looks::ApplyApplicationLook(GetLook());
}
