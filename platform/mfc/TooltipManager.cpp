/*
 * Keeps tooltip parameters and a window class in sixteen slots, one for each bit of a type mask;
 * setting fills every slot the mask names, reading takes the lowest set bit.
 */
#include "platform/mfc/TooltipManager.h"

IMPLEMENT_DYNCREATE(CMFCToolTipCtrl, CObject)

int CTooltipManager::Index(UINT nType)
{
    for (int bit = 0; bit < 16; ++bit)
        if (nType & (1u << bit))
            return bit;
    // With none of the low sixteen bits set, slot 0 is used, which is also the default kind's.
    return 0;
}

void CTooltipManager::SetTooltipParams(UINT nTypes, CRuntimeClass* pRTC, CMFCToolTipInfo* pParams)
{
    for (int bit = 0; bit < 16; ++bit) {
        if (!(nTypes & (1u << bit)))
            continue;
        m_params[bit] = pParams ? *pParams : CMFCToolTipInfo();
        m_classes[bit] = pRTC;
    }
}

const CMFCToolTipInfo& CTooltipManager::GetParams(UINT nType) const
{
    return m_params[Index(nType)];
}

CRuntimeClass* CTooltipManager::GetToolTipClass(UINT nType) const
{
    return m_classes[Index(nType)];
}
