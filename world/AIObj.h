// The base of AI objects: a behaviour a monster's configuration gives it for its whole life,
// owned by the monster's AI part.
#pragma once

class CAIPart;
class ICreature;

class CAIObj {
public:
    CAIObj() = default;
    CAIObj(const CAIObj&) = delete;
    CAIObj& operator=(const CAIObj&) = delete;
    virtual ~CAIObj() = default;

    // False for a null part.
    virtual bool Start(CAIPart* pPart);

protected:
    CAIPart* m_pAIPart = nullptr;
    ICreature* m_pOwner = nullptr;
};
