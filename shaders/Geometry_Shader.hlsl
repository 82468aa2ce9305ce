// Turns each line segment of the figure into a band of constant width in
// world units, so the figure keeps its proportions at every window size.
// Each end is extended by half the width (a square cap), so the bands of
// neighbouring segments overlap at the joints and a polyline shows no gaps.

cbuffer Camera : register(b0)
{
    float4x4 View;
};

cbuffer Projection : register(b1)
{
    float4x4 Projection;
};

cbuffer World : register(b2)
{
    float4x4 World;
};

// The band's width in world units: about two pixels across the default
// four-unit-wide view of an 800-pixel-wide window.
static const float HalfWidth = 0.006f;

struct VertexOut
{
    float4 position : POSITION;
    float3 color : COLOR;
};

struct PixelIn
{
    float4 position : SV_Position;
    float3 color : COLOR;
};

[maxvertexcount(4)]
void Geometry_Shader(line VertexOut segment[2], inout TriangleStream<PixelIn> band)
{
    // The band is built in camera space, where the screen's axes are x and
    // y and a length is a world length.
    float4 a = mul(mul(segment[0].position, World), View);
    float4 b = mul(mul(segment[1].position, World), View);
    float2 along = b.xy - a.xy;
    float len = length(along);
    float2 direction = len > 1e-6f ? along / len : float2(1.0f, 0.0f);
    float2 side = float2(-direction.y, direction.x);
    float2 capA = -direction * HalfWidth;
    float2 capB = direction * HalfWidth;

    // Left of the direction first: the two triangles of the strip then turn
    // clockwise on the screen and are front faces.
    float2 offsets[4] = { capA + side * HalfWidth, capB + side * HalfWidth,
                          capA - side * HalfWidth, capB - side * HalfWidth };
    float4 ends[4] = { a, b, a, b };
    float3 colors[4] = { segment[0].color, segment[1].color, segment[0].color, segment[1].color };

    [unroll]
    for (int i = 0; i < 4; ++i)
    {
        PixelIn corner;
        float4 p = ends[i];
        p.xy += offsets[i];
        corner.position = mul(p, Projection);
        corner.color = colors[i];
        band.Append(corner);
    }
    band.RestartStrip();
}
