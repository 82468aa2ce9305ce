#pragma once
// Tooltip settings of the application: which tooltip class and parameters
// each kind of tooltip uses.

#include "platform/mfc/Object.h"

inline constexpr UINT AFX_TOOLTIP_TYPE_DEFAULT = 0x0001;
inline constexpr UINT AFX_TOOLTIP_TYPE_TOOLBAR = 0x0002;
inline constexpr UINT AFX_TOOLTIP_TYPE_ALL = 0xFFFF;

// The parameters of a tooltip; the defaults are the framework's.
class CMFCToolTipInfo {
public:
    BOOL m_bBoldLabel = TRUE;
    BOOL m_bDrawDescription = TRUE;
    BOOL m_bDrawIcon = TRUE;
    BOOL m_bRoundedCorners = FALSE;
    BOOL m_bDrawSeparator = FALSE;
    BOOL m_bVislManagerTheme = FALSE;
    int m_nMaxDescrWidth = 200;
};

// The tooltip window class.
class CMFCToolTipCtrl : public CObject {
    DECLARE_DYNCREATE(CMFCToolTipCtrl)
};

class CTooltipManager {
public:
    // Applies pParams and the class pRTC to every tooltip kind in nTypes.
    void SetTooltipParams(UINT nTypes, CRuntimeClass* pRTC = nullptr, CMFCToolTipInfo* pParams = nullptr);

    // The parameters in effect for one kind (a single AFX_TOOLTIP_TYPE_ bit).
    const CMFCToolTipInfo& GetParams(UINT nType) const;
    CRuntimeClass* GetToolTipClass(UINT nType) const;

private:
    static int Index(UINT nType);

    CMFCToolTipInfo m_params[16];
    CRuntimeClass* m_classes[16] = {};
};
