#pragma once
// What a frame needs to create its view: the view's class and the document
// the view is attached to.

#include "platform/mfc/Object.h"

class CDocument;
class CDocTemplate;
class CFrameWnd;
class CView;

class CCreateContext {
public:
    CRuntimeClass* m_pNewViewClass = nullptr;
    CDocument* m_pCurrentDoc = nullptr;
    CDocTemplate* m_pNewDocTemplate = nullptr;
    CView* m_pLastView = nullptr;
    CFrameWnd* m_pCurrentFrame = nullptr;
};
