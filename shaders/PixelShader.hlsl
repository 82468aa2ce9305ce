// The figure's colour, as the vertices give it, fully opaque.

struct PixelIn
{
    float4 position : SV_Position;
    float3 color : COLOR;
};

float4 PS(PixelIn input) : SV_Target
{
    return float4(input.color, 1.0f);
}
