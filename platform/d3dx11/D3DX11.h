#pragma once
// The D3DX11 shader compiler call the program uses. It returns Direct3D's
// blob (ID3D10Blob, d3d11.h); the bytecode is SPIR-V for the platform's
// Vulkan device.

#include "platform/d3d11/d3d11.h"

struct D3D10_SHADER_MACRO {
    LPCSTR Name;
    LPCSTR Definition;
};

// Include handlers and thread pumps are not used: always null.
struct ID3D10Include;
using LPD3D10INCLUDE = ID3D10Include*;
struct ID3DX11ThreadPump;

// Compiles entry point pFunctionName of the HLSL file pSrcFile (relative to
// the working directory; a name not found there is looked for in the
// installed data folder, share/<program> beside the executable's bin folder)
// for pProfile (vs_4_0, gs_4_0 or ps_4_0). On success *ppShader holds the
// bytecode. On failure the result is negative and *ppErrorMsgs, if asked
// for, holds the messages with file and line; a missing file gives
// 0x80070002, one that is not a regular, readable file (a folder, a FIFO)
// or is larger than 16 MiB 0x80070005. glslang runs in a process of its own
// (ShaderCompilerProcess.h): a shader that crashes it or drives it past its
// bounds of memory and time fails with E_FAIL and a message naming the file.
// pHResult, if given, gets the result too. Safe to call from any thread.
HRESULT D3DX11CompileFromFileW(LPCWSTR pSrcFile, const D3D10_SHADER_MACRO* pDefines, LPD3D10INCLUDE pInclude,
                               LPCSTR pFunctionName, LPCSTR pProfile, UINT Flags1, UINT Flags2,
                               ID3DX11ThreadPump* pPump, ID3D10Blob** ppShader, ID3D10Blob** ppErrorMsgs,
                               HRESULT* pHResult);
