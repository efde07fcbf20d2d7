#include "app/TestSome.h"

#include "common/EngineGlobals.h"
#include "engine/Log.h"

CTestSome* g_pTestSome = new CTestSome;

bool CTestSome::Init()
{
    KX_LOG("[CTestSome] Create...");
    KX_LOG("[CTestSome] Over");
    return true;
}

bool CTestSome::StartGame()
{
    return true;
}

void CTestSome::EndGame() {}

int CTestSome::OnMsg(UINT, WPARAM, LPARAM)
{
    return 1;
}

void CTestSome::Draw(ICanvas*) {}
