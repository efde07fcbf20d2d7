// A creature view that makes real attached objects, and a fixture that adds magic and
// StatusView nodes before the view data loads.
#pragma once
#include <gtest/gtest.h>

#include <string>

#include "display/AttachObj.h"
#include "tests/support/CreatureViewKit.h"

namespace test {

// Its attached objects can tell which frame each copy shows.
class CopyAttach : public CAttachObjEx {
public:
    using CAttachObjEx::CAttachObjEx;
    int32_t CopyFrame(int32_t lCopy) const { return GetCopyFrame(lCopy); }
};

class AttachView : public TestView {
public:
    using TestView::TestView;

    IAttachObj* CreateAttachObj(const SViewMagicRecord& rec) override
    {
        CopyAttach* pObj = new CopyAttach(this);
        if (!pObj->Create(rec)) {
            pObj->Release();
            return nullptr;
        }
        return pObj;
    }
    // The look type's data again, as the hero and monster views do.
    void InitRes() override
    {
        ++m_nInitRes;
        LoadLookTypeData();
    }

    CopyAttach* Attached(size_t i) const
    {
        return i < GetAttachList().size() ? static_cast<CopyAttach*>(GetAttachList()[i]) : nullptr;
    }
    int32_t PartPal(int32_t lPart) const { return m_byPartPal[lPart]; }
    int32_t PartAlpha(int32_t lPart) const { return m_byPartAlpha[lPart]; }
    int32_t Shape(int32_t lPriority) const { return m_lShape[lPriority]; }

    int m_nInitRes = 0;
};

class AttachViewTest : public CreatureViewTest {
protected:
    // A StatusView.res node; strProps holds "key = value" lines.
    void AddStatusView(int32_t lId, const std::string& strProps)
    {
        const std::string strId = std::to_string(lId);
        m_strStatusViewRes += "S" + strId + " #" + strId + " {\n" + strProps + "\n}\n";
    }

    AttachView* NewAttachView(int32_t lLookType = 0)
    {
        AttachView* pView = new AttachView(lLookType);
        pView->OnCommand(ViewCmd::SetDefaultBodyPart, 3, BODY);
        pView->AddToMap(POINT{10, 10});
        return pView;
    }

    // The record ShowMagic would attach for a magic.res node.
    static SViewMagicRecord MagicRecord(int32_t lMagicId, int32_t lOwnerId = ATTACH_OWNER_NONE)
    {
        SViewMagicRecord rec;
        rec.lMagicId = lMagicId;
        rec.lOwnerId = lOwnerId;
        CResLoader::ReadViewMagicParams(g_ResLoader.GetMagicNode(lMagicId), &rec.Params);
        return rec;
    }
};

}  // namespace test
