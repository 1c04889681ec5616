/* uint32_t CallMeasuringStack(function, arguments, count, bytesRemoved), cdecl, i686: uintptr_t is 32 bits. */
    .text
    .globl _CallMeasuringStack
_CallMeasuringStack:
    pushl %ebp
    movl %esp, %ebp
    pushl %ebx
    pushl %esi
    pushl %edi
    movl 12(%ebp), %esi      /* arguments */
    movl 16(%ebp), %ecx      /* count */
    movl %esp, %edi          /* the stack before the pushes, to come back to */
1:  testl %ecx, %ecx
    jz 2f
    decl %ecx
    pushl (%esi,%ecx,4)      /* the last argument first */
    jmp 1b
2:  movl %esp, %ebx          /* after the pushes */
    call *8(%ebp)
    movl %esp, %ecx
    subl %ebx, %ecx          /* what the callee removed */
    movl %edi, %esp
    movl 20(%ebp), %edx
    movl %ecx, (%edx)
    popl %edi
    popl %esi
    popl %ebx
    popl %ebp
    ret
