/*
 * Renders the same figure and head ring as LayerFrame with direct Vulkan calls on a CPU device,
 * and leaves the finished image in host memory. The constructor builds the device, images, mapped
 * buffers and pipeline once; CreatePipeline comes last because its descriptors point at the
 * uniform buffer. Each Render writes vertices and matrices straight into mapped memory, records
 * one command buffer, draws into 4x multisampled targets, resolves to a single-sample image and
 * copies that to the readback buffer. It then waits on the fence before it returns, which is what
 * lets the next call reuse the same buffers and command pool without a second set.
 */
#include "bench/vulkan_baseline/PlainVulkanFrame.h"

#include <glslang/Public/ResourceLimits.h>
#include <glslang/Public/ShaderLang.h>
#include <glslang/SPIRV/GlslangToSpv.h>

#include <array>
#include <cmath>
#include <cstring>
#include <stdexcept>
#include <string>

namespace {

// Accepts VK_SUCCESS alone, so positive status codes such as VK_TIMEOUT or VK_INCOMPLETE throw as
// well. The numeric result goes into the message.
void Check(VkResult result, const char* what)
{
    if (result != VK_SUCCESS)
        throw std::runtime_error(std::string(what) + " failed: " + std::to_string(result));
}

// The vertex stage passes world positions through untouched. The view, projection and world
// matrices are applied in the geometry stage, which needs view-space endpoints to give the band
// its constant width.
const char* kVertexGlsl = R"(#version 450
layout(location = 0) in vec3 position;
layout(location = 1) in vec3 color;
layout(location = 0) out vec3 vertexColor;
void main() { gl_Position = vec4(position, 1.0); vertexColor = color; }
)";

// The same band as the program's geometry shader: constant width in world
// units, square caps, two clockwise triangles per segment.
const char* kGeometryGlsl = R"(#version 450
layout(lines) in;
layout(triangle_strip, max_vertices = 4) out;
layout(set = 0, binding = 0) uniform Camera { mat4 view; };
layout(set = 0, binding = 1) uniform Projection { mat4 projection; };
layout(set = 0, binding = 2) uniform World { mat4 world; };
layout(location = 0) in vec3 vertexColor[];
layout(location = 0) out vec3 pixelColor;
const float halfWidth = 0.006;
void main()
{
    vec4 a = view * (world * gl_in[0].gl_Position);
    vec4 b = view * (world * gl_in[1].gl_Position);
    vec2 along = b.xy - a.xy;
    float len = length(along);
    vec2 direction = len > 1e-6 ? along / len : vec2(1.0, 0.0);
    vec2 side = vec2(-direction.y, direction.x) * halfWidth;
    vec2 cap = direction * halfWidth;
    vec4 ends[4] = vec4[4](a, b, a, b);
    vec2 offsets[4] = vec2[4](-cap + side, cap + side, -cap - side, cap - side);
    for (int i = 0; i < 4; ++i) {
        vec4 p = ends[i];
        p.xy += offsets[i];
        gl_Position = projection * p;
        pixelColor = vertexColor[i % 2];
        EmitVertex();
    }
    EndPrimitive();
}
)";

// Writes the interpolated colour unchanged with alpha 1. Location 0 must match the geometry
// shader's pixelColor output.
const char* kFragmentGlsl = R"(#version 450
layout(location = 0) in vec3 pixelColor;
layout(location = 0) out vec4 target;
void main() { target = vec4(pixelColor, 1.0); }
)";

// Tightly packed, 24 bytes: position at byte 0 and colour at byte 12, as the pipeline's vertex
// attributes declare.
struct Vertex {
    float x, y, z, r, g, b;
};

// These counts size the shared vertex buffer: 13 + 51 = 64 vertices, or 1536 bytes, with the ring
// stored behind the pose.
constexpr std::uint32_t kPoseVertices = 13;
constexpr std::uint32_t kRingVertices = 51;
// The four strips laid end to end in one index buffer. Vertices 1 and 6 recur because limbs branch
// off there.
constexpr std::uint16_t kLimbs[] = {0, 1, 2, 3, 1, 4, 5, 1, 6, 7, 8, 9, 6, 10, 11, 12};
// Running sums of kLimbCount: 0, then 4, 4 + 3 = 7 and 7 + 5 = 12. Changing a limb's length means
// changing the later entries here, its count and the list above together.
constexpr std::uint32_t kLimbFirst[] = {0, 4, 7, 12};
constexpr std::uint32_t kLimbCount[] = {4, 3, 5, 4};

} // namespace

PlainVulkanFrame::PlainVulkanFrame(std::uint32_t width, std::uint32_t height) : m_width(width), m_height(height)
{
    // Version 1.3 is requested because dynamic rendering and synchronization2 are used below as
    // core features, without enabling extensions.
    const VkApplicationInfo app{.sType = VK_STRUCTURE_TYPE_APPLICATION_INFO, .apiVersion = VK_API_VERSION_1_3};
    const VkInstanceCreateInfo instanceInfo{.sType = VK_STRUCTURE_TYPE_INSTANCE_CREATE_INFO, .pApplicationInfo = &app};
    Check(vkCreateInstance(&instanceInfo, nullptr, &m_instance), "vkCreateInstance");
    std::uint32_t count = 0;
    // The usual two calls: the first obtains the count, the second fills an array of that size.
    vkEnumeratePhysicalDevices(m_instance, &count, nullptr);
    std::vector<VkPhysicalDevice> devices(count);
    vkEnumeratePhysicalDevices(m_instance, &count, devices.data());
    // Looks for a software implementation, the counterpart of the WARP driver LayerFrame asks for.
    // The loop does not stop at a match, so with several CPU devices the last one listed is used.
    for (VkPhysicalDevice device : devices) {
        VkPhysicalDeviceProperties properties;
        vkGetPhysicalDeviceProperties(device, &properties);
        if (properties.deviceType == VK_PHYSICAL_DEVICE_TYPE_CPU)
            m_physical = device;
    }
    if (!m_physical)
        throw std::runtime_error("no CPU Vulkan device");
    // Cached for MemoryType, so it has to be read before the first image or buffer is created.
    vkGetPhysicalDeviceMemoryProperties(m_physical, &m_memoryProperties);
    const float priority = 1.0f;
    // The queue is created in family 0, so m_queueFamily, used below to fetch the queue and create
    // the pool, has to name that same family.
    const VkDeviceQueueCreateInfo queueInfo{.sType = VK_STRUCTURE_TYPE_DEVICE_QUEUE_CREATE_INFO,
                                            .queueFamilyIndex = 0,
                                            .queueCount = 1,
                                            .pQueuePriorities = &priority};
    // Render depends on both: vkCmdPipelineBarrier2 needs synchronization2, and
    // vkCmdBeginRendering, used without a render pass object, needs dynamicRendering.
    VkPhysicalDeviceVulkan13Features features13{.sType = VK_STRUCTURE_TYPE_PHYSICAL_DEVICE_VULKAN_1_3_FEATURES,
                                                .synchronization2 = VK_TRUE,
                                                .dynamicRendering = VK_TRUE};
    // The feature chain travels through pNext, which requires pEnabledFeatures in the device info
    // to stay null. Geometry shaders are an optional feature and must be enabled for the line
    // bands.
    const VkPhysicalDeviceFeatures2 features{.sType = VK_STRUCTURE_TYPE_PHYSICAL_DEVICE_FEATURES_2,
                                            .pNext = &features13,
                                            .features = {.geometryShader = VK_TRUE}};
    const VkDeviceCreateInfo deviceInfo{.sType = VK_STRUCTURE_TYPE_DEVICE_CREATE_INFO,
                                        .pNext = &features,
                                        .queueCreateInfoCount = 1,
                                        .pQueueCreateInfos = &queueInfo};
    Check(vkCreateDevice(m_physical, &deviceInfo, nullptr, &m_device), "vkCreateDevice");
    vkGetDeviceQueue(m_device, m_queueFamily, 0, &m_queue);
    // Without the per-buffer reset flag, the command buffer cannot be reset on its own; Render
    // resets the whole pool instead.
    const VkCommandPoolCreateInfo poolInfo{.sType = VK_STRUCTURE_TYPE_COMMAND_POOL_CREATE_INFO,
                                           .flags = VK_COMMAND_POOL_CREATE_TRANSIENT_BIT,
                                           .queueFamilyIndex = m_queueFamily};
    Check(vkCreateCommandPool(m_device, &poolInfo, nullptr, &m_pool), "vkCreateCommandPool");
    const VkCommandBufferAllocateInfo bufferInfo{.sType = VK_STRUCTURE_TYPE_COMMAND_BUFFER_ALLOCATE_INFO,
                                                 .commandPool = m_pool,
                                                 .level = VK_COMMAND_BUFFER_LEVEL_PRIMARY,
                                                 .commandBufferCount = 1};
    Check(vkAllocateCommandBuffers(m_device, &bufferInfo, &m_commands), "vkAllocateCommandBuffers");
    // Starts unsignalled, so the wait in the first Render really waits for that frame's
    // submission.
    const VkFenceCreateInfo fenceInfo{.sType = VK_STRUCTURE_TYPE_FENCE_CREATE_INFO};
    Check(vkCreateFence(m_device, &fenceInfo, nullptr, &m_fence), "vkCreateFence");

    // Colour and depth are drawn with four samples, which must agree with the pipeline's
    // rasterizationSamples. They are never copied out themselves; the single-sample image below
    // receives the resolve and is the copy's source.
    m_color = CreateImage(VK_FORMAT_R8G8B8A8_UNORM, VK_SAMPLE_COUNT_4_BIT, VK_IMAGE_USAGE_COLOR_ATTACHMENT_BIT,
                          VK_IMAGE_ASPECT_COLOR_BIT);
    m_depth = CreateImage(VK_FORMAT_D24_UNORM_S8_UINT, VK_SAMPLE_COUNT_4_BIT,
                          VK_IMAGE_USAGE_DEPTH_STENCIL_ATTACHMENT_BIT,
                          VK_IMAGE_ASPECT_DEPTH_BIT | VK_IMAGE_ASPECT_STENCIL_BIT);
    m_resolved = CreateImage(VK_FORMAT_R8G8B8A8_UNORM, VK_SAMPLE_COUNT_1_BIT,
                             VK_IMAGE_USAGE_COLOR_ATTACHMENT_BIT | VK_IMAGE_USAGE_TRANSFER_SRC_BIT,
                             VK_IMAGE_ASPECT_COLOR_BIT);
    // Four bytes per pixel, widened to 64 bits before multiplying so that large sizes do not wrap
    // at 32 bits. An 800x600 frame takes 1,920,000 bytes, and m_pixels gets the same size.
    m_readback = CreateBuffer(VkDeviceSize{width} * height * 4, VK_BUFFER_USAGE_TRANSFER_DST_BIT);
    m_vertices = CreateBuffer((kPoseVertices + kRingVertices) * sizeof(Vertex), VK_BUFFER_USAGE_VERTEX_BUFFER_BIT);
    m_indices = CreateBuffer(sizeof kLimbs, VK_BUFFER_USAGE_INDEX_BUFFER_BIT);
    // The indices never change, so they are written once here, while vertices and uniforms are
    // rewritten per frame.
    std::memcpy(m_indices.data, kLimbs, sizeof kLimbs);
    // One 256-byte slot per matrix although each uses only 64 bytes. Descriptor offsets must be
    // multiples of the device's uniform alignment, and Vulkan lets no device demand more than 256.
    m_uniforms = CreateBuffer(3 * 256, VK_BUFFER_USAGE_UNIFORM_BUFFER_BIT);
    m_pixels.resize(std::size_t{width} * height * 4);
    CreatePipeline();
}

PlainVulkanFrame::~PlainVulkanFrame()
{
    // Nothing may be destroyed while the GPU could still be using it.
    vkDeviceWaitIdle(m_device);
    vkDestroyPipeline(m_device, m_pipeline, nullptr);
    vkDestroyPipelineLayout(m_device, m_pipelineLayout, nullptr);
    // Destroying the pool also frees m_set, so the set is not freed separately.
    vkDestroyDescriptorPool(m_device, m_descriptorPool, nullptr);
    vkDestroyDescriptorSetLayout(m_device, m_setLayout, nullptr);
    // Freeing the memory ends its mapping too, so no unmap call is needed. The list copies the
    // structs, but the handles inside still name the same objects.
    for (const HostBuffer& buffer : {m_readback, m_vertices, m_indices, m_uniforms}) {
        vkDestroyBuffer(m_device, buffer.buffer, nullptr);
        vkFreeMemory(m_device, buffer.memory, nullptr);
    }
    for (const Image& image : {m_color, m_depth, m_resolved}) {
        vkDestroyImageView(m_device, image.view, nullptr);
        vkDestroyImage(m_device, image.image, nullptr);
        vkFreeMemory(m_device, image.memory, nullptr);
    }
    vkDestroyFence(m_device, m_fence, nullptr);
    // Takes the command buffer allocated from it along.
    vkDestroyCommandPool(m_device, m_pool, nullptr);
    // The device goes after its child objects, and the instance after the device.
    vkDestroyDevice(m_device, nullptr);
    vkDestroyInstance(m_instance, nullptr);
}

// Returns the lowest memory type whose bit is set in the allowed mask and which has all the
// requested flags; extra flags on the type do no harm. With allowed = 0b0110, type 0 is skipped,
// and if type 1 lacks a flag but type 2 has them all, the result is 2. Throws when nothing fits.
std::uint32_t PlainVulkanFrame::MemoryType(std::uint32_t allowed, VkMemoryPropertyFlags flags) const
{
    for (std::uint32_t i = 0; i < m_memoryProperties.memoryTypeCount; ++i)
        if ((allowed & (1u << i)) && (m_memoryProperties.memoryTypes[i].propertyFlags & flags) == flags)
            return i;
    throw std::runtime_error("no memory type");
}

// Creates a frame-sized 2D image with its own device-local allocation and a view over its single
// mip level and layer. The caller owns all three handles, which the destructor releases. The image
// starts in the undefined layout, so Render has to transition it before use.
PlainVulkanFrame::Image PlainVulkanFrame::CreateImage(VkFormat format, VkSampleCountFlagBits samples,
                                                      VkImageUsageFlags usage, VkImageAspectFlags aspects)
{
    Image image;
    const VkImageCreateInfo info{.sType = VK_STRUCTURE_TYPE_IMAGE_CREATE_INFO,
                                 .imageType = VK_IMAGE_TYPE_2D,
                                 .format = format,
                                 .extent = {m_width, m_height, 1},
                                 .mipLevels = 1,
                                 .arrayLayers = 1,
                                 .samples = samples,
                                 .tiling = VK_IMAGE_TILING_OPTIMAL,
                                 .usage = usage};
    Check(vkCreateImage(m_device, &info, nullptr, &image.image), "vkCreateImage");
    VkMemoryRequirements requirements;
    vkGetImageMemoryRequirements(m_device, image.image, &requirements);
    // The driver's size is used instead of a computed one, since tiling and alignment can make it
    // larger than width * height * bytes per pixel.
    const VkMemoryAllocateInfo allocation{
        .sType = VK_STRUCTURE_TYPE_MEMORY_ALLOCATE_INFO,
        .allocationSize = requirements.size,
        .memoryTypeIndex = MemoryType(requirements.memoryTypeBits, VK_MEMORY_PROPERTY_DEVICE_LOCAL_BIT)};
    Check(vkAllocateMemory(m_device, &allocation, nullptr, &image.memory), "vkAllocateMemory");
    // Memory must be bound before the view is created.
    Check(vkBindImageMemory(m_device, image.image, image.memory, 0), "vkBindImageMemory");
    const VkImageViewCreateInfo viewInfo{.sType = VK_STRUCTURE_TYPE_IMAGE_VIEW_CREATE_INFO,
                                         .image = image.image,
                                         .viewType = VK_IMAGE_VIEW_TYPE_2D,
                                         .format = format,
                                         .subresourceRange = {aspects, 0, 1, 0, 1}};
    Check(vkCreateImageView(m_device, &viewInfo, nullptr, &image.view), "vkCreateImageView");
    return image;
}

// Creates a buffer that the CPU can reach for its whole life: it is mapped once, and data stays
// valid until the memory is freed. Host-coherent memory lets Render write and read through that
// pointer without flushing or invalidating ranges.
PlainVulkanFrame::HostBuffer PlainVulkanFrame::CreateBuffer(VkDeviceSize size, VkBufferUsageFlags usage)
{
    HostBuffer buffer;
    const VkBufferCreateInfo info{.sType = VK_STRUCTURE_TYPE_BUFFER_CREATE_INFO, .size = size, .usage = usage};
    Check(vkCreateBuffer(m_device, &info, nullptr, &buffer.buffer), "vkCreateBuffer");
    VkMemoryRequirements requirements;
    vkGetBufferMemoryRequirements(m_device, buffer.buffer, &requirements);
    const VkMemoryAllocateInfo allocation{
        .sType = VK_STRUCTURE_TYPE_MEMORY_ALLOCATE_INFO,
        .allocationSize = requirements.size,
        .memoryTypeIndex = MemoryType(requirements.memoryTypeBits, VK_MEMORY_PROPERTY_HOST_VISIBLE_BIT |
                                                                       VK_MEMORY_PROPERTY_HOST_COHERENT_BIT)};
    Check(vkAllocateMemory(m_device, &allocation, nullptr, &buffer.memory), "vkAllocateMemory");
    Check(vkBindBufferMemory(m_device, buffer.buffer, buffer.memory, 0), "vkBindBufferMemory");
    Check(vkMapMemory(m_device, buffer.memory, 0, VK_WHOLE_SIZE, 0, &buffer.data), "vkMapMemory");
    return buffer;
}

// Compiles one GLSL stage to SPIR-V at run time and wraps it in a shader module that the caller
// must destroy. The stage argument carries an EShLanguage value as an int. Parse and link errors
// are thrown with glslang's own log as the text.
VkShaderModule PlainVulkanFrame::CreateModule(const char* glsl, int stage)
{
    // The function-local static makes the process-wide glslang setup run once, on the first call,
    // before any shader is parsed.
    static const bool initialised = glslang::InitializeProcess();
    (void)initialised;
    const auto language = static_cast<EShLanguage>(stage);
    glslang::TShader shader(language);
    // The shader keeps the pointer it is given, so the source has to stay alive until parse is
    // done; the parameter does.
    shader.setStrings(&glsl, 1);
    shader.setEnvInput(glslang::EShSourceGlsl, language, glslang::EShClientVulkan, 100);
    shader.setEnvClient(glslang::EShClientVulkan, glslang::EShTargetVulkan_1_3);
    shader.setEnvTarget(glslang::EShTargetSpv, glslang::EShTargetSpv_1_3);
    const auto messages = static_cast<EShMessages>(EShMsgSpvRules | EShMsgVulkanRules);
    if (!shader.parse(GetDefaultResources(), 450, false, messages))
        throw std::runtime_error(shader.getInfoLog());
    // Declared after the shader, so it is destroyed first; glslang needs a linked program to go
    // before its shaders.
    glslang::TProgram program;
    program.addShader(&shader);
    if (!program.link(messages))
        throw std::runtime_error(program.getInfoLog());
    std::vector<unsigned int> spirv;
    glslang::GlslangToSpv(*program.getIntermediate(language), spirv);
    // SPIR-V is a sequence of 32-bit words, while codeSize counts bytes, hence the factor of four.
    const VkShaderModuleCreateInfo info{.sType = VK_STRUCTURE_TYPE_SHADER_MODULE_CREATE_INFO,
                                        .codeSize = spirv.size() * 4,
                                        .pCode = spirv.data()};
    VkShaderModule module = VK_NULL_HANDLE;
    Check(vkCreateShaderModule(m_device, &info, nullptr, &module), "vkCreateShaderModule");
    return module;
}

// Builds the fixed state Render binds: one descriptor set with the three matrices, the pipeline
// layout, and the pipeline itself. It reads m_uniforms.buffer, so that buffer must already exist.
void PlainVulkanFrame::CreatePipeline()
{
    // Bindings 0, 1 and 2 are view, projection and world, as the geometry shader declares them.
    // The other stages read no uniforms, so only the geometry stage gets access.
    std::array<VkDescriptorSetLayoutBinding, 3> bindings{};
    for (std::uint32_t i = 0; i < 3; ++i)
        bindings[i] = {i, VK_DESCRIPTOR_TYPE_UNIFORM_BUFFER, 1, VK_SHADER_STAGE_GEOMETRY_BIT, nullptr};
    const VkDescriptorSetLayoutCreateInfo setInfo{.sType = VK_STRUCTURE_TYPE_DESCRIPTOR_SET_LAYOUT_CREATE_INFO,
                                                  .bindingCount = 3,
                                                  .pBindings = bindings.data()};
    Check(vkCreateDescriptorSetLayout(m_device, &setInfo, nullptr, &m_setLayout), "vkCreateDescriptorSetLayout");
    // Sized for exactly one set of three uniform buffers; a second allocation would need larger
    // numbers here.
    const VkDescriptorPoolSize poolSize{VK_DESCRIPTOR_TYPE_UNIFORM_BUFFER, 3};
    const VkDescriptorPoolCreateInfo poolInfo{.sType = VK_STRUCTURE_TYPE_DESCRIPTOR_POOL_CREATE_INFO,
                                              .maxSets = 1,
                                              .poolSizeCount = 1,
                                              .pPoolSizes = &poolSize};
    Check(vkCreateDescriptorPool(m_device, &poolInfo, nullptr, &m_descriptorPool), "vkCreateDescriptorPool");
    const VkDescriptorSetAllocateInfo allocateInfo{.sType = VK_STRUCTURE_TYPE_DESCRIPTOR_SET_ALLOCATE_INFO,
                                                   .descriptorPool = m_descriptorPool,
                                                   .descriptorSetCount = 1,
                                                   .pSetLayouts = &m_setLayout};
    Check(vkAllocateDescriptorSets(m_device, &allocateInfo, &m_set), "vkAllocateDescriptorSets");
    // Each write points into infos, so both arrays have to live until the update call below.
    std::array<VkDescriptorBufferInfo, 3> infos{};
    std::array<VkWriteDescriptorSet, 3> writes{};
    for (std::uint32_t i = 0; i < 3; ++i) {
        // Slot i starts at 256 * i, so the world matrix is at byte 512, where Render copies it.
        // The range covers only the 64 bytes of the matrix.
        infos[i] = {m_uniforms.buffer, 256 * i, 64};
        writes[i] = {.sType = VK_STRUCTURE_TYPE_WRITE_DESCRIPTOR_SET,
                     .dstSet = m_set,
                     .dstBinding = i,
                     .descriptorCount = 1,
                     .descriptorType = VK_DESCRIPTOR_TYPE_UNIFORM_BUFFER,
                     .pBufferInfo = &infos[i]};
    }
    // Done once: the set keeps naming the same buffer ranges, and Render changes just the bytes
    // behind them.
    vkUpdateDescriptorSets(m_device, 3, writes.data(), 0, nullptr);
    const VkPipelineLayoutCreateInfo layoutInfo{.sType = VK_STRUCTURE_TYPE_PIPELINE_LAYOUT_CREATE_INFO,
                                                .setLayoutCount = 1,
                                                .pSetLayouts = &m_setLayout};
    Check(vkCreatePipelineLayout(m_device, &layoutInfo, nullptr, &m_pipelineLayout), "vkCreatePipelineLayout");

    // The order must match stageBits, which is paired with this array by index.
    const VkShaderModule modules[3] = {CreateModule(kVertexGlsl, EShLangVertex),
                                       CreateModule(kGeometryGlsl, EShLangGeometry),
                                       CreateModule(kFragmentGlsl, EShLangFragment)};
    const VkShaderStageFlagBits stageBits[3] = {VK_SHADER_STAGE_VERTEX_BIT, VK_SHADER_STAGE_GEOMETRY_BIT,
                                                VK_SHADER_STAGE_FRAGMENT_BIT};
    std::array<VkPipelineShaderStageCreateInfo, 3> stages{};
    for (int i = 0; i < 3; ++i)
        stages[i] = {.sType = VK_STRUCTURE_TYPE_PIPELINE_SHADER_STAGE_CREATE_INFO,
                     .stage = stageBits[i],
                     .module = modules[i],
                     .pName = "main"};
    // Locations 0 and 1 feed the vertex shader's position and color; the stride is 24 bytes.
    const VkVertexInputBindingDescription binding{0, sizeof(Vertex), VK_VERTEX_INPUT_RATE_VERTEX};
    const VkVertexInputAttributeDescription attributes[2] = {{0, 0, VK_FORMAT_R32G32B32_SFLOAT, 0},
                                                             {1, 0, VK_FORMAT_R32G32B32_SFLOAT, 12}};
    const VkPipelineVertexInputStateCreateInfo vertexInput{
        .sType = VK_STRUCTURE_TYPE_PIPELINE_VERTEX_INPUT_STATE_CREATE_INFO,
        .vertexBindingDescriptionCount = 1,
        .pVertexBindingDescriptions = &binding,
        .vertexAttributeDescriptionCount = 2,
        .pVertexAttributeDescriptions = attributes};
    // A strip of n vertices reaches the geometry shader as n - 1 separate lines, so a four-index
    // limb gives three bands.
    const VkPipelineInputAssemblyStateCreateInfo inputAssembly{
        .sType = VK_STRUCTURE_TYPE_PIPELINE_INPUT_ASSEMBLY_STATE_CREATE_INFO,
        .topology = VK_PRIMITIVE_TOPOLOGY_LINE_STRIP};
    // Only the counts are fixed here; the rectangles are dynamic state, and Render must set both
    // before drawing.
    const VkPipelineViewportStateCreateInfo viewport{.sType = VK_STRUCTURE_TYPE_PIPELINE_VIEWPORT_STATE_CREATE_INFO,
                                                     .viewportCount = 1,
                                                     .scissorCount = 1};
    // The geometry shader emits filled triangles, so polygon state applies although the input is
    // lines. Winding is judged in framebuffer space, after the viewport transform, so this setting
    // works together with the flipped viewport in Render.
    const VkPipelineRasterizationStateCreateInfo rasterization{
        .sType = VK_STRUCTURE_TYPE_PIPELINE_RASTERIZATION_STATE_CREATE_INFO,
        .polygonMode = VK_POLYGON_MODE_FILL,
        .cullMode = VK_CULL_MODE_BACK_BIT,
        .frontFace = VK_FRONT_FACE_CLOCKWISE,
        .lineWidth = 1.0f};
    const VkPipelineMultisampleStateCreateInfo multisample{
        .sType = VK_STRUCTURE_TYPE_PIPELINE_MULTISAMPLE_STATE_CREATE_INFO,
        .rasterizationSamples = VK_SAMPLE_COUNT_4_BIT};
    // The strict LESS comparison means a later band at the same depth does not overwrite an
    // earlier one. That occurs where limbs meet, since the whole figure lies in the plane z = 0.
    const VkPipelineDepthStencilStateCreateInfo depthStencil{
        .sType = VK_STRUCTURE_TYPE_PIPELINE_DEPTH_STENCIL_STATE_CREATE_INFO,
        .depthTestEnable = VK_TRUE,
        .depthWriteEnable = VK_TRUE,
        .depthCompareOp = VK_COMPARE_OP_LESS};
    // Blending stays off, but the write mask has to be set: its zero default would leave the
    // colour target unwritten.
    const VkPipelineColorBlendAttachmentState attachment{.colorWriteMask = 0xf};
    const VkPipelineColorBlendStateCreateInfo blend{.sType = VK_STRUCTURE_TYPE_PIPELINE_COLOR_BLEND_STATE_CREATE_INFO,
                                                    .attachmentCount = 1,
                                                    .pAttachments = &attachment};
    const VkDynamicState dynamicStates[2] = {VK_DYNAMIC_STATE_VIEWPORT, VK_DYNAMIC_STATE_SCISSOR};
    const VkPipelineDynamicStateCreateInfo dynamic{.sType = VK_STRUCTURE_TYPE_PIPELINE_DYNAMIC_STATE_CREATE_INFO,
                                                   .dynamicStateCount = 2,
                                                   .pDynamicStates = dynamicStates};
    const VkFormat colorFormat = VK_FORMAT_R8G8B8A8_UNORM;
    // Takes the place of a render pass object. These formats must equal those of the images Render
    // attaches.
    const VkPipelineRenderingCreateInfo rendering{.sType = VK_STRUCTURE_TYPE_PIPELINE_RENDERING_CREATE_INFO,
                                                  .colorAttachmentCount = 1,
                                                  .pColorAttachmentFormats = &colorFormat,
                                                  .depthAttachmentFormat = VK_FORMAT_D24_UNORM_S8_UINT,
                                                  .stencilAttachmentFormat = VK_FORMAT_D24_UNORM_S8_UINT};
    const VkGraphicsPipelineCreateInfo info{.sType = VK_STRUCTURE_TYPE_GRAPHICS_PIPELINE_CREATE_INFO,
                                            .pNext = &rendering,
                                            .stageCount = 3,
                                            .pStages = stages.data(),
                                            .pVertexInputState = &vertexInput,
                                            .pInputAssemblyState = &inputAssembly,
                                            .pViewportState = &viewport,
                                            .pRasterizationState = &rasterization,
                                            .pMultisampleState = &multisample,
                                            .pDepthStencilState = &depthStencil,
                                            .pColorBlendState = &blend,
                                            .pDynamicState = &dynamic,
                                            .layout = m_pipelineLayout};
    Check(vkCreateGraphicsPipelines(m_device, VK_NULL_HANDLE, 1, &info, nullptr, &m_pipeline),
          "vkCreateGraphicsPipelines");
    // The finished pipeline no longer needs the modules.
    for (VkShaderModule module : modules)
        vkDestroyShaderModule(m_device, module, nullptr);
}

// Draws one frame for the given phase and returns once its pixels are in m_pixels. The call blocks
// until the GPU is done, so frames never overlap.
void PlainVulkanFrame::Render(float phase)
{
    // The frame's data, written in place: the previous frame has finished.
    auto* vertices = static_cast<Vertex*>(m_vertices.data);
    for (std::uint32_t i = 0; i < kPoseVertices; ++i) {
        // Uses the same formulas as LayerFrame, so equal phases give equal geometry. Vertex
        // heights run from 0 to 1.2.
        const float a = phase + static_cast<float>(i) * 0.5f;
        vertices[i] = {0.3f * std::sin(a), 0.1f * static_cast<float>(i), 0.0f, 1.0f, 1.0f, 0.0f};
    }
    for (std::uint32_t i = 0; i < kRingVertices; ++i) {
        // Point 50 comes back to the angle of point 0 and closes the circle, centred at height
        // 1.8.
        const float a = static_cast<float>(i) * 6.2831853f / 50.0f;
        vertices[kPoseVertices + i] = {0.1f * std::cos(a), 1.8f + 0.1f * std::sin(a), 0.0f, 1.0f, 1.0f, 0.0f};
    }
    const float ratio = static_cast<float>(m_height) / static_cast<float>(m_width);
    // GLSL reads matrices column by column, so the translation (0, -1, 5) occupies elements 12 to
    // 14.
    const float camera[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, -1, 5, 1};
    // Scales y by the aspect ratio so that units stay square. Depth becomes 0.005 * z + 0.5: the
    // figure at z = 0 is moved to 5 by the camera and lands at 0.525, inside the 0 to 1 range.
    const float projection[16] = {0.5f, 0, 0, 0, 0, 1.0f / (2.0f * ratio), 0, 0, 0, 0, 0.005f, 0, 0, 0, 0.5f, 1};
    const float world[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
    auto* uniforms = static_cast<std::byte*>(m_uniforms.data);
    // These offsets repeat the slots written into the descriptor set.
    std::memcpy(uniforms, camera, 64);
    std::memcpy(uniforms + 256, projection, 64);
    std::memcpy(uniforms + 512, world, 64);

    // Allowed only when no command buffer from the pool is still executing, which the fence wait
    // of the previous call ensures.
    Check(vkResetCommandPool(m_device, m_pool, 0), "vkResetCommandPool");
    const VkCommandBufferBeginInfo begin{.sType = VK_STRUCTURE_TYPE_COMMAND_BUFFER_BEGIN_INFO,
                                         .flags = VK_COMMAND_BUFFER_USAGE_ONE_TIME_SUBMIT_BIT};
    Check(vkBeginCommandBuffer(m_commands, &begin), "vkBeginCommandBuffer");

    // Moves an image to a new layout. The masks are as broad as possible: earlier writes finish
    // and become visible before later commands touch the image, so the same helper serves
    // rendering and the copy.
    auto barrier = [&](VkImage image, VkImageAspectFlags aspects, VkImageLayout from, VkImageLayout to) {
        const VkImageMemoryBarrier2 imageBarrier{.sType = VK_STRUCTURE_TYPE_IMAGE_MEMORY_BARRIER_2,
                                                 .srcStageMask = VK_PIPELINE_STAGE_2_ALL_COMMANDS_BIT,
                                                 .srcAccessMask = VK_ACCESS_2_MEMORY_WRITE_BIT,
                                                 .dstStageMask = VK_PIPELINE_STAGE_2_ALL_COMMANDS_BIT,
                                                 .dstAccessMask =
                                                     VK_ACCESS_2_MEMORY_READ_BIT | VK_ACCESS_2_MEMORY_WRITE_BIT,
                                                 .oldLayout = from,
                                                 .newLayout = to,
                                                 .image = image,
                                                 .subresourceRange = {aspects, 0, 1, 0, 1}};
        const VkDependencyInfo dependency{.sType = VK_STRUCTURE_TYPE_DEPENDENCY_INFO,
                                          .imageMemoryBarrierCount = 1,
                                          .pImageMemoryBarriers = &imageBarrier};
        vkCmdPipelineBarrier2(m_commands, &dependency);
    };
    // An undefined old layout lets the previous contents be dropped. That costs nothing here,
    // because colour and depth are cleared and the resolve overwrites its target in full.
    barrier(m_color.image, VK_IMAGE_ASPECT_COLOR_BIT, VK_IMAGE_LAYOUT_UNDEFINED,
            VK_IMAGE_LAYOUT_COLOR_ATTACHMENT_OPTIMAL);
    barrier(m_resolved.image, VK_IMAGE_ASPECT_COLOR_BIT, VK_IMAGE_LAYOUT_UNDEFINED,
            VK_IMAGE_LAYOUT_COLOR_ATTACHMENT_OPTIMAL);
    barrier(m_depth.image, VK_IMAGE_ASPECT_DEPTH_BIT | VK_IMAGE_ASPECT_STENCIL_BIT, VK_IMAGE_LAYOUT_UNDEFINED,
            VK_IMAGE_LAYOUT_DEPTH_STENCIL_ATTACHMENT_OPTIMAL);

    // The four samples of each pixel are averaged into m_resolved when rendering ends, so no
    // separate resolve command is recorded. That image must be in the attachment layout by then.
    VkRenderingAttachmentInfo color{.sType = VK_STRUCTURE_TYPE_RENDERING_ATTACHMENT_INFO,
                                    .imageView = m_color.view,
                                    .imageLayout = VK_IMAGE_LAYOUT_COLOR_ATTACHMENT_OPTIMAL,
                                    .resolveMode = VK_RESOLVE_MODE_AVERAGE_BIT,
                                    .resolveImageView = m_resolved.view,
                                    .resolveImageLayout = VK_IMAGE_LAYOUT_COLOR_ATTACHMENT_OPTIMAL,
                                    .loadOp = VK_ATTACHMENT_LOAD_OP_CLEAR,
                                    .storeOp = VK_ATTACHMENT_STORE_OP_STORE};
    color.clearValue.color = {{0.0f, 0.3f, 0.5f, 1.0f}};
    // One description serves both aspects, since depth and stencil share a single image. Depth
    // clears to 1, the far end, so a first fragment at 0.525 passes the LESS test.
    VkRenderingAttachmentInfo depth{.sType = VK_STRUCTURE_TYPE_RENDERING_ATTACHMENT_INFO,
                                    .imageView = m_depth.view,
                                    .imageLayout = VK_IMAGE_LAYOUT_DEPTH_STENCIL_ATTACHMENT_OPTIMAL,
                                    .loadOp = VK_ATTACHMENT_LOAD_OP_CLEAR,
                                    .storeOp = VK_ATTACHMENT_STORE_OP_STORE};
    depth.clearValue.depthStencil = {1.0f, 0};
    const VkRenderingInfo rendering{.sType = VK_STRUCTURE_TYPE_RENDERING_INFO,
                                    .renderArea = {{0, 0}, {m_width, m_height}},
                                    .layerCount = 1,
                                    .colorAttachmentCount = 1,
                                    .pColorAttachments = &color,
                                    .pDepthAttachment = &depth,
                                    .pStencilAttachment = &depth};
    vkCmdBeginRendering(m_commands, &rendering);
    vkCmdBindPipeline(m_commands, VK_PIPELINE_BIND_POINT_GRAPHICS, m_pipeline);
    // Starting at the bottom with a negative height makes y point up, as in Direct3D. It also
    // keeps the bands clockwise on screen; with an ordinary viewport the picture would be upside
    // down and its triangles would be culled.
    const VkViewport viewport{0, static_cast<float>(m_height), static_cast<float>(m_width),
                              -static_cast<float>(m_height), 0, 1};
    vkCmdSetViewport(m_commands, 0, 1, &viewport);
    const VkRect2D scissor{{0, 0}, {m_width, m_height}};
    vkCmdSetScissor(m_commands, 0, 1, &scissor);
    vkCmdBindDescriptorSets(m_commands, VK_PIPELINE_BIND_POINT_GRAPHICS, m_pipelineLayout, 0, 1, &m_set, 0, nullptr);
    const VkDeviceSize poseOffset = 0;
    vkCmdBindVertexBuffers(m_commands, 0, 1, &m_vertices.buffer, &poseOffset);
    vkCmdBindIndexBuffer(m_commands, m_indices.buffer, 0, VK_INDEX_TYPE_UINT16);
    // The limbs differ only in index count and start: the third draws 5 indices from position 7.
    // Indices refer directly to pose vertices, as the buffer is bound at offset 0.
    for (int limb = 0; limb < 4; ++limb)
        vkCmdDrawIndexed(m_commands, kLimbCount[limb], 1, kLimbFirst[limb], 0, 0);
    // 13 * 24 = 312 bytes skip the pose, so the ring's draw can begin at vertex 0.
    const VkDeviceSize ringOffset = kPoseVertices * sizeof(Vertex);
    vkCmdBindVertexBuffers(m_commands, 0, 1, &m_vertices.buffer, &ringOffset);
    vkCmdDraw(m_commands, kRingVertices, 1, 0, 0);
    vkCmdEndRendering(m_commands);

    // The copy must wait until the resolve has been written, and it reads from the transfer source
    // layout.
    barrier(m_resolved.image, VK_IMAGE_ASPECT_COLOR_BIT, VK_IMAGE_LAYOUT_COLOR_ATTACHMENT_OPTIMAL,
            VK_IMAGE_LAYOUT_TRANSFER_SRC_OPTIMAL);
    // Row length and height left at zero mean tightly packed rows, so the data is width * 4 bytes
    // per row with no padding, matching m_pixels.
    const VkBufferImageCopy region{.imageSubresource = {VK_IMAGE_ASPECT_COLOR_BIT, 0, 0, 1},
                                   .imageExtent = {m_width, m_height, 1}};
    vkCmdCopyImageToBuffer(m_commands, m_resolved.image, VK_IMAGE_LAYOUT_TRANSFER_SRC_OPTIMAL, m_readback.buffer, 1,
                           &region);
    Check(vkEndCommandBuffer(m_commands), "vkEndCommandBuffer");
    const VkSubmitInfo submit{.sType = VK_STRUCTURE_TYPE_SUBMIT_INFO,
                              .commandBufferCount = 1,
                              .pCommandBuffers = &m_commands};
    Check(vkQueueSubmit(m_queue, 1, &submit, m_fence), "vkQueueSubmit");
    // Has to come before the memcpy, because the readback buffer is filled only when the submitted
    // copy has run. The timeout is the maximum, so the wait has no practical limit.
    Check(vkWaitForFences(m_device, 1, &m_fence, VK_TRUE, UINT64_MAX), "vkWaitForFences");
    // The fence must be unsignalled again before the next submission can use it.
    Check(vkResetFences(m_device, 1, &m_fence), "vkResetFences");
    std::memcpy(m_pixels.data(), m_readback.data, m_pixels.size());
}
