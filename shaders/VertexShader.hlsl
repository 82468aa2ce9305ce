// Passes each figure vertex on unchanged: the geometry shader places the
// lines in the world and on the screen.

struct VertexIn
{
    float3 position : POSITION;
    float3 color : COLOR;
};

struct VertexOut
{
    float4 position : POSITION;
    float3 color : COLOR;
};

VertexOut VS(VertexIn input)
{
    VertexOut output;
    output.position = float4(input.position, 1.0f);
    output.color = input.color;
    return output;
}
