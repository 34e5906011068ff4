Pexscript v1.0
page
label(120,10,376,"A whole page with a title, a heading and colours.")
label(120,30,376,"Use it in an empty document.")
label(120,56,376,"Title of the page (shown in the browser's title bar):")
label(8,120,488,"Heading at the top of the page:")
label(8,180,488,"First paragraph:")
label(8,240,488,"Your name (written into the page for search engines):")
label(8,340,488,"Press Next >> to choose the colours of the page.")
tbox("pagetitle","My home page",120,76,376,19)
tbox("heading","Welcome to my home page",8,140,488,19)
tbox("intro","This page is under construction.",8,200,488,19)
tbox("author","",8,260,240,19)
image(8,8,96,96,"basic_page.png")
page
label(120,10,376,"Colours of the page: type them as #RRGGBB or click a colour wheel.")
label(120,50,150,"Background:")
label(120,82,150,"Text:")
label(120,114,150,"Links:")
label(120,146,150,"Visited links:")
label(196,230,300,"The tile is copied next to your document, which must have been saved.")
tbox("bgcolour","#FFFFFF",280,46,90,19)
tbox("textcolour","#000000",280,78,90,19)
tbox("linkcolour","#0000EE",280,110,90,19)
tbox("visitedcolour","#551A8B",280,142,90,19)
colour(378,46,"bgcolour")
colour(378,78,"textcolour")
colour(378,110,"linkcolour")
colour(378,142,"visitedcolour")
check("paperbg",196,204,300,"Lay the paper tile under the text","paper.png","")
image(8,8,96,96,"colours.png")
image(120,196,64,64,"paper.png")
files("paper.png")
html
<html><head><title>pagetitle%</title><meta name="author" content="author%"></head>
<body bgcolor="bgcolour%" text="textcolour%" link="linkcolour%" vlink="visitedcolour%" background="paperbg%">
<h1>heading%</h1>
<p>intro%</p>
</body></html>
